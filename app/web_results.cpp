/*
 * Builds the JSON the page shows beside the results screen, and finds a table entry's script for
 * ?watch=N. quoted escapes each string by hand; results_json writes the game's fields, then one
 * object per table entry, or an empty array when no table is given.
 */
#include "app/web_results.h"

#include <cstdio>

namespace kv {

namespace {

// A JSON string: every text here is UTF-8 already (names, ranks, scripts).
std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (const char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char esc[8];
          std::snprintf(esc, sizeof esc, "\\u%04x", static_cast<unsigned>(c));
          out += esc;
        } else {
          out += c;
        }
    }
  }
  return out + '"';
}

}  // namespace

std::string results_json(const PageResults& r) {
  std::string out = "{\"points\":" + std::to_string(r.points) + ",\"rank\":" + quoted(r.rank) +
                    ",\"script\":" + quoted(r.script) +
                    ",\"place\":" + (r.place ? std::to_string(*r.place + 1) : "null") +
                    ",\"name\":" + quoted(r.name) + ",\"table\":[";
  if (r.table)
    for (std::size_t i = 0; i < r.table->size(); ++i) {
      const TableEntry& e = (*r.table)[i];
      if (i) out += ',';
      out += "{\"place\":" + std::to_string(i + 1) + ",\"name\":" + quoted(e.name) +
             ",\"points\":" + std::to_string(e.points) + ",\"rank\":" + quoted(e.rank) +
             ",\"date\":" + quoted(e.date) + ",\"watch\":" + (e.watchable() ? "true" : "false") +
             '}';
    }
  return out + "]}";
}

std::optional<std::string> entry_script(const ScoreTable& table, const std::string& number,
                                        std::string& why) {
  std::size_t n = 0;
  // Allowing at most three digits keeps stoul from overflowing or throwing; "abc", "" or "1000"
  // leave n at 0, which falls into the no-such-entry branch.
  const bool digits = !number.empty() && number.size() <= 3 &&
                      number.find_first_not_of("0123456789") == std::string::npos;
  if (digits) n = std::stoul(number);
  if (n < 1 || n > table.size()) {
    why = "no entry " + number + " in the table (it holds " + std::to_string(table.size()) + ")";
    return std::nullopt;
  }
  const TableEntry& e = table[n - 1];
  if (!e.watchable()) {
    why = "entry " + number + " was kept without its inputs";
    return std::nullopt;
  }
  return e.script;
}

}  // namespace kv
