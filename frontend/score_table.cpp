/*
 * Reads and writes the table of best games as text and keeps it ordered by points. The text is a
 * header with a version, an optional last-name line, then one entry line of six space-separated
 * words per game, each followed by as many script lines as its fourth word says. parse_table
 * checks each line, throwing TableError with that line's number, and builds the table through
 * insert. format_table writes the same shape back, with fields %-escaped so that a name or rank
 * never splits a word or a line.
 */
#include "frontend/score_table.h"

#include <algorithm>
#include <ctime>

namespace kv {

namespace {

constexpr int kMaxPoints = 999'999'999;
constexpr std::string_view kHeader = "korvalen table ";
// Stands for an empty field, a missing date or no script; a field that really is "-" is written as
// %2D so the two read back apart.
constexpr std::string_view kNone = "-";

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// A space or control byte would split a word or a line, and '%' would start an escape; bytes from
// 0x80 up pass as they are.
bool escaped_byte(unsigned char b) {
  return b == '%' || b <= ' ' || b == 0x7F;
}

// For example "Ann Lee" becomes "Ann%20Lee", and an empty field becomes "-".
std::string escape(std::string_view s) {
  if (s.empty()) return std::string(kNone);
  if (s == kNone) return "%2D";
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : s) {
    const auto b = static_cast<unsigned char>(c);
    if (escaped_byte(b)) {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else {
      out += c;
    }
  }
  return out;
}

int hex_value(char c) {
  if (is_digit(c)) return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string unescape(std::string_view s, int line, const char* what) {
  if (s == kNone) return {};
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      out += s[i];
      continue;
    }
    // Both hex digits must lie inside the word, so a "%4" at its end throws.
    const int hi = i + 2 < s.size() ? hex_value(s[i + 1]) : -1;
    const int lo = i + 2 < s.size() ? hex_value(s[i + 2]) : -1;
    if (hi < 0 || lo < 0)
      throw TableError(line,
                       std::string("the ") + what + " holds a '%' not followed by two hex digits");
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return out;
}

// Every single space ends a word, so two spaces or a trailing one yield an empty word and change
// the count; an empty line yields one empty word, so w[0] always exists.
std::vector<std::string_view> words_of(std::string_view s) {
  std::vector<std::string_view> w;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= s.size(); ++i)
    if (i == s.size() || s[i] == ' ') {
      w.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  return w;
}

// A whole number from 0 to `max`, without leading zeros; -1 when it is not.
long long number_of(std::string_view s, long long max) {
  // Twelve digits cannot overflow a long long; "0" is taken, "07" is not.
  if (s.empty() || s.size() > 12 || (s.size() > 1 && s[0] == '0')) return -1;
  long long v = 0;
  for (const char c : s) {
    if (!is_digit(c)) return -1;
    v = v * 10 + (c - '0');
  }
  return v <= max ? v : -1;
}

bool is_date(std::string_view d) {
  // YYYY-MM-DDTHH:MM:SSZ
  constexpr std::string_view kShape = "dddd-dd-ddTdd:dd:ddZ";
  if (d.size() != kShape.size()) return false;
  for (std::size_t i = 0; i < d.size(); ++i)
    if (kShape[i] == 'd' ? !is_digit(d[i]) : d[i] != kShape[i]) return false;
  auto two = [&](std::size_t at) { return (d[at] - '0') * 10 + (d[at + 1] - '0'); };
  // Each field is checked only against its range: months 1 to 12, days 1 to 31, hours below 24,
  // minutes below 60, seconds up to 60.
  return two(5) >= 1 && two(5) <= 12 && two(8) >= 1 && two(8) <= 31 && two(11) < 24 &&
         two(14) < 60 && two(17) < 61;
}

// What korvalen-sim would take as an event line, roughly: a time and a word,
// in plain ASCII. Watching the entry reads it in full.
bool looks_like_event(std::string_view s) {
  if (s.empty() || !is_digit(s[0]) || s.find(' ') == std::string_view::npos) return false;
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= ' ' && c < 0x7F; });
}

}  // namespace

bool ScoreTable::enters(int points) const {
  // A tie with the last of a full table does not enter: with the last at 500 points, 500 stays out
  // and 501 gets in.
  return points > 0 && (entries_.size() < kTableSize || entries_.back().points < points);
}

std::optional<std::size_t> ScoreTable::insert(TableEntry entry) {
  if (!enters(entry.points)) return std::nullopt;
  // A new entry goes after every entry with the same points: into 900, 500, 500, 300 a new 500
  // lands at place 3.
  const auto at = std::find_if(entries_.begin(), entries_.end(),
                               [&](const TableEntry& e) { return e.points < entry.points; });
  const auto place = static_cast<std::size_t>(at - entries_.begin());
  entries_.insert(at, std::move(entry));
  // enters has made sure the new entry beats the last, so the entry dropped is the old last one.
  if (entries_.size() > kTableSize) entries_.pop_back();
  return place;
}

std::optional<std::size_t> ScoreTable::find(const TableEntry& game) const {
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].same_game(game)) return i;
  return std::nullopt;
}

ScoreTable parse_table(std::string_view text) {
  ScoreTable table;
  if (text.empty()) throw TableError(1, "the file is empty");
  if (text.back() != '\n') {
    const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    throw TableError(lines, "the last line is cut short");
  }
  std::vector<std::string_view> lines;
  // The text ends with '\n', so find always finds one and no empty line is added after the last.
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  const std::string_view first = lines[0];
  if (!first.starts_with(kHeader))
    throw TableError(1, "not a korvalen score table (it does not begin \"korvalen table\")");
  const long long version = number_of(first.substr(kHeader.size()), 1'000'000);
  if (version < 0) throw TableError(1, "the table's version is not a number");
  if (version != kTableVersion)
    throw TableError(1, "version " + std::to_string(version) +
                            " of the table is not one this korvalen reads (it reads version " +
                            std::to_string(kTableVersion) + ")");
  bool named = false;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const int line = static_cast<int>(i) + 1;
    const std::vector<std::string_view> w = words_of(lines[i]);
    if (w[0] == "last-name") {
      if (w.size() != 2) throw TableError(line, "last-name takes one word");
      if (named || !table.empty())
        throw TableError(line, "last-name comes once, before the entries");
      named = true;
      table.last_name = unescape(w[1], line, "name");
      // A stored name must already be its own normalised form; an empty one ("-") passes, since
      // normalised_name of empty text is empty.
      if (normalised_name(table.last_name) != table.last_name)
        throw TableError(line, "the last name is not a name (letters, digits and spaces, up to " +
                                   std::to_string(kMaxNameChars) + ")");
      continue;
    }
    if (w[0] != "entry")
      throw TableError(line, lines[i].empty() ? std::string("an empty line")
                                              : "unknown record '" + std::string(w[0]) + "'");
    if (w.size() != 6)
      throw TableError(line, "an entry holds points, date, script lines, name and rank");
    // Checked before this entry is added, so the table never passes kTableSize.
    if (table.size() == kTableSize)
      throw TableError(line, "more than " + std::to_string(kTableSize) + " entries");
    TableEntry e;
    const long long points = number_of(w[1], kMaxPoints);
    if (points < 1)
      throw TableError(line, "points '" + std::string(w[1]) + "' are not a number from 1 to " +
                                 std::to_string(kMaxPoints));
    e.points = static_cast<int>(points);
    if (w[2] != kNone) {
      if (!is_date(w[2]))
        throw TableError(line, "'" + std::string(w[2]) + "' is not a date (YYYY-MM-DDTHH:MM:SSZ)");
      e.date = std::string(w[2]);
    }
    // -1 means no script; "0" gives a script that exists but is empty.
    long long count = -1;
    if (w[3] != kNone) {
      count = number_of(w[3], static_cast<long long>(kMaxEntryLines));
      if (count < 0)
        throw TableError(line, "script lines '" + std::string(w[3]) +
                                   "' are not a number from 0 to " +
                                   std::to_string(kMaxEntryLines));
    }
    e.name = unescape(w[4], line, "name");
    if (!e.name.empty() && normalised_name(e.name) != e.name)
      throw TableError(line, "the name is not a name (letters, digits and spaces, up to " +
                                 std::to_string(kMaxNameChars) + ")");
    e.rank = unescape(w[5], line, "rank");
    // Points may repeat down the file but never rise.
    if (!table.empty() && table.entries().back().points < e.points)
      throw TableError(line, "an entry of " + std::to_string(e.points) + " points after one of " +
                                 std::to_string(table.entries().back().points));
    if (count >= 0) {
      e.script.emplace();
      // The file line of the script's first line, one past the entry's own.
      e.script_line = line + 1;
      for (long long k = 0; k < count; ++k) {
        // A script cut short is reported on the entry's line, with how many lines were found.
        if (++i >= lines.size())
          throw TableError(line, "the entry's script ends after " + std::to_string(k) + " of " +
                                     std::to_string(count) + " lines");
        if (!looks_like_event(lines[i]))
          throw TableError(static_cast<int>(i) + 1, "not a line of the entry's script");
        e.script->append(lines[i]).push_back('\n');
      }
    }
    // Order, points and count were checked above, so insert always takes the entry and puts it
    // last, after any equal points.
    table.insert(std::move(e));
  }
  return table;
}

std::string format_table(const ScoreTable& table) {
  std::string out = std::string(kHeader) + std::to_string(kTableVersion) + '\n';
  if (!table.last_name.empty()) out += "last-name " + escape(table.last_name) + '\n';
  for (const TableEntry& e : table.entries()) {
    // The script's line count is its number of newlines, each line having been stored with one; -1
    // writes "-".
    const long lines =
        e.script ? static_cast<long>(std::count(e.script->begin(), e.script->end(), '\n')) : -1;
    out += "entry " + std::to_string(e.points) + ' ' +
           (e.date.empty() ? std::string(kNone) : e.date) + ' ' +
           (lines < 0 ? std::string(kNone) : std::to_string(lines)) + ' ' + escape(e.name) + ' ' +
           escape(e.rank) + '\n';
    if (e.script) out += *e.script;
  }
  return out;
}

std::string iso_date_now() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
#ifdef _WIN32
  // The Windows gmtime_s takes (result, time), in the opposite order to gmtime_r; both fill tm
  // with UTC.
  gmtime_s(&tm, &t);
#else
  gmtime_r(&t, &tm);
#endif
  char buf[32];
  // This is the shape is_date checks: twenty characters, well within buf.
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

}  // namespace kv
