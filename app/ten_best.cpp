#include "app/ten_best.h"

#include <cstdio>
#include <utility>

#include "frontend/best_score.h"
#include "frontend/table_keeper.h"
#include "platform/atomic_file.h"
#include "platform/printable.h"

namespace kv {

namespace {

constexpr const char* kProgram = "korvalen";

std::size_t letters(const std::string& utf8) {
  std::size_t n = 0;
  for (const char c : utf8)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

std::string padded(const std::string& utf8, std::size_t width) {
  const std::size_t n = letters(utf8);
  return utf8 + std::string(n < width ? width - n : 0, ' ');
}

}  // namespace

TenBestRead read_ten_best(ScoreTable& table, std::string& where, std::ostream& err) {
  const std::string path = default_table_path();
  if (path.empty()) {
    err << kProgram << ": " << kNoTableFolder << '\n';
    return TenBestRead::Failed;
  }
  where = printable(path);
  std::string text;
  switch (read_small_file(path, kMaxTableBytes + 1, text)) {
    case FileRead::Missing:
      return TenBestRead::Missing;
    case FileRead::NotAFile:
    case FileRead::Failed:
      err << kProgram << ": " << where << ": cannot read the score table (" << text << ")\n";
      return TenBestRead::Failed;
    case FileRead::Ok:
      break;
  }
  try {
    if (text.size() > kMaxTableBytes)
      throw TableError(1, "larger than " + std::to_string(kMaxTableBytes >> 20) + " MB");
    table = parse_table(text);
  } catch (const TableError& e) {
    err << kProgram << ": " << where << ": damaged score table (" << e.what() << ")\n";
    return TenBestRead::Failed;
  }
  return TenBestRead::Ok;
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
    line += std::string(points.size() < 6 ? 6 - points.size() : 0, ' ') + points + "  ";
    line += padded(e.rank.empty() ? "-" : e.rank, 16) + ' ' + padded(date, 20);
    line += e.watchable() ? " korvalen --watch " + std::to_string(i + 1) : " (not kept to watch)";
    out += line + '\n';
  }
  return out;
}

int list_ten_best(std::ostream& out, std::ostream& err) {
  ScoreTable table;
  std::string where;
  switch (read_ten_best(table, where, err)) {
    case TenBestRead::Failed:
      return 1;
    case TenBestRead::Missing: {
      // Before the first table, the best score of before stands in it.
      BestScore best(default_best_score_path(), err);
      if (best.best()) {
        TableEntry old;
        old.points = *best.best();
        table.insert(std::move(old));
      }
      break;
    }
    case TenBestRead::Ok:
      break;
  }
  if (table.empty())
    out << "No game is kept in the ten best yet.\n";
  else
    out << ten_best_listing(table);
  out.flush();
  return out ? 0 : 1;
}

}  // namespace kv
