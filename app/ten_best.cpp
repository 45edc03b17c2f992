/*
 * Reads the kept ten best for the command line and prints them as a fixed-width listing.
 * kept_ten_best opens the best score first, so the table keeper can use it while no table exists.
 * list_ten_best prints the listing, or a line saying the table is empty, and turns a read failure
 * or a failed write into exit status 1.
 */
#include "app/ten_best.h"

#include <cstdio>

#include "frontend/best_score.h"
#include "frontend/table_keeper.h"

namespace kv {

namespace {

constexpr const char* kProgram = "korvalen";

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx): "é" is two bytes but one
// letter.
std::size_t letters(const std::string& utf8) {
  std::size_t n = 0;
  for (const char c : utf8)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

std::string padded(const std::string& utf8, std::size_t width) {
  const std::size_t n = letters(utf8);
  // Pads to `width` letters; a name already wider is left whole, not cut.
  return utf8 + std::string(n < width ? width - n : 0, ' ');
}

}  // namespace

std::optional<ScoreTable> kept_ten_best(std::ostream& err) {
  const std::string best_path = default_best_score_path();
  // The table path is sought only when a best-score path exists; either one empty means there is
  // no folder to keep them in.
  const std::string path = best_path.empty() ? std::string() : default_table_path();
  if (path.empty()) {
    err << kProgram << ": " << kNoTableFolder << '\n';
    return std::nullopt;
  }
  const BestScore best(best_path, err);
  const TableKeeper keeper(table_file_store(path, best_path), err, best.best());
  if (!keeper.keeping()) return std::nullopt;
  return keeper.table();
}

std::string ten_best_listing(const ScoreTable& table) {
  std::string out;
  for (std::size_t i = 0; i < table.size(); ++i) {
    const TableEntry& e = table[i];
    char head[32];
    std::snprintf(head, sizeof head, "%2zu. ", i + 1);
    // "2026-12-13T13:55:57Z" reads as "2026-12-13 13:55 UTC".
    const std::string date =
        e.date.size() >= 16 ? e.date.substr(0, 10) + ' ' + e.date.substr(11, 5) + " UTC" : "-";
    std::string line = head + padded(e.name.empty() ? "(de antes)" : e.name, kMaxNameChars) + ' ';
    const std::string points = std::to_string(e.points);
    // Points are right-aligned in six columns: 420 becomes three spaces and then "420".
    line += std::string(points.size() < 6 ? 6 - points.size() : 0, ' ') + points + "  ";
    line += padded(e.rank.empty() ? "-" : e.rank, 16) + ' ' + padded(date, 20);
    line += e.watchable() ? " korvalen --watch " + std::to_string(i + 1) : " (not kept to watch)";
    out += line + '\n';
  }
  return out;
}

int list_ten_best(std::ostream& out, std::ostream& err) {
  const std::optional<ScoreTable> table = kept_ten_best(err);
  if (!table) return 1;
  if (table->empty())
    out << "No game is kept in the ten best yet.\n";
  else
    out << ten_best_listing(*table);
  out.flush();
  return out ? 0 : 1;
}

}  // namespace kv
