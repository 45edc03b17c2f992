/*
 * Turns one-pixel drawings into bold glyphs and lays them out as a glyph sheet. `parse` reads the
 * drawings, doubling each ink pixel to the right and placing rows from the face's capital top.
 * `build` then fills in the rest of 0x20 to 0xFF from glyphs it already holds: accented letters
 * from a base letter plus a mark, quotes from the comma, dashes from the hyphen's row, and
 * superscripts and fractions from the thin digit drawings. `doubled` scales the finished medium
 * face for the 37-row size. `label_font_sheet` refuses a face that lacks any code in that range
 * before drawing it.
 */
#include "label_font.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace art {
namespace {

// A finished glyph: `line` rows, `advance` columns, ink or not.
struct Glyph {
  // Width of the glyph box and the pen advance written under it on the sheet.
  int advance = 0;
  int line = 0;
  // Row-major, index y * advance + x; nonzero means ink.
  std::vector<std::uint8_t> ink;  // line * advance

  // Anything outside the box reads as no ink, so callers can test neighbours without checking
  // bounds.
  bool at(int x, int y) const {
    return x >= 0 && y >= 0 && x < advance && y < line && ink[std::size_t(y) * advance + x];
  }
  // Pixels outside the box are dropped, so stamping a shifted or oversized drawing clips instead
  // of failing.
  void set(int x, int y) {
    if (x >= 0 && y >= 0 && x < advance && y < line) ink[std::size_t(y) * advance + x] = 1;
  }
  int left() const {  // first inked column, or advance
    for (int x = 0; x < advance; ++x)
      for (int y = 0; y < line; ++y)
        if (at(x, y)) return x;
    return advance;
  }
  int right() const {  // last inked column, or -1
    for (int x = advance - 1; x >= 0; --x)
      for (int y = 0; y < line; ++y)
        if (at(x, y)) return x;
    return -1;
  }
  // Returns `line` when the glyph has no ink, as `left` returns `advance`.
  int top() const {
    for (int y = 0; y < line; ++y)
      for (int x = 0; x < advance; ++x)
        if (at(x, y)) return y;
    return line;
  }
  int bottom() const {
    for (int y = line - 1; y >= 0; --y)
      for (int x = 0; x < advance; ++x)
        if (at(x, y)) return y;
    return -1;
  }
};

// The brace order follows the field order of Glyph: advance, then line.
Glyph blank(int advance, int line) {
  return Glyph{advance, line, std::vector<std::uint8_t>(std::size_t(advance) * line, 0)};
}

// Copies the ink of `g` into `into` shifted by (dx, dy).
void stamp(Glyph& into, const Glyph& g, int dx, int dy) {
  for (int y = 0; y < g.line; ++y)
    for (int x = 0; x < g.advance; ++x)
      if (g.at(x, y)) into.set(x + dx, y + dy);
}

using Art = std::vector<std::string>;

// Ink doubled one pixel to the right, the way bold is drawn from a thin face.
void stamp_bold(Glyph& into, const Art& art, int dx, int dy) {
  // Each '#' inks two columns, so art w wide covers w + 1 columns; `finish` in `parse` adds one
  // more for the gap, e.g. art 5 wide gives ink in columns 0 to 5 and an advance of 7.
  for (int y = 0; y < static_cast<int>(art.size()); ++y)
    for (int x = 0; x < static_cast<int>(art[y].size()); ++x)
      if (art[y][x] == '#') {
        into.set(dx + x, dy + y);
        into.set(dx + x + 1, dy + y);
      }
}

// Rows may differ in length; the widest one sets the width.
int art_width(const Art& a) {
  std::size_t w = 0;
  for (const auto& row : a) w = std::max(w, row.size());
  return static_cast<int>(w);
}

// All rows are counted from the top of the glyph box.
struct Face {
  int line;        // rows per line
  int cap_top;     // row of the top of a capital
  int x_top;       // row of the top of a lower-case letter
  int space;       // advance of the blank
  int upper_mark;  // top row of an accent over a capital
  int lower_mark;  // top row of an accent over a lower-case letter
  std::map<std::string, Art> marks;
};

// Small face: 13 rows, capitals from row 2, lower case from row 4. Two-row marks at row 0 end just
// above the capitals, and at row 1 they leave one free row above the lower case.
const Face kSmall{13,
                  2,
                  4,
                  5,
                  0,
                  1,
                  {{"grave", {"#.", ".#"}},
                   {"acute", {".#", "#."}},
                   {"circ", {".#.", "#.#"}},
                   {"tilde", {".##.#", "#..#."}},
                   {"diaer", {"#..#"}},
                   {"ring", {".##.", "#..#"}},
                   {"caron", {"#.#", ".#."}},
                   {"cedil", {".#", "#."}},
                   {"macron", {"####"}}}};

const Face kMedium{16,
                   3,
                   6,
                   4,
                   0,
                   2,
                   {{"grave", {"#..", ".#.", "..#"}},
                    {"acute", {"..#", ".#.", "#.."}},
                    {"circ", {"..#..", ".#.#.", "#...#"}},
                    {"tilde", {".##..#", "#..##."}},
                    {"diaer", {"#...#", "#...#"}},
                    {"ring", {".##.", "#..#", ".##."}},
                    {"caron", {"#...#", ".#.#.", "..#.."}},
                    {"cedil", {"..#", "..#", "##."}},
                    {"macron", {"#####"}}}};

// Parses the drawings: "= A" or "= xC6" starts a character, "+N" after it
// moves its first row N rows below the top of the capitals.
std::map<int, Glyph> parse(const char* text, const Face& face) {
  // Later drawings of the same code replace earlier ones.
  std::map<int, Glyph> out;
  std::istringstream in(text);
  std::string line;
  std::optional<int> code;
  int offset = 0;
  Art rows;
  // Rows below the box bottom are clipped by Glyph::set. In the medium face "+3" puts the first
  // row at row 6.
  auto finish = [&] {
    if (!code) return;
    Glyph g = blank(art_width(rows) + 2, face.line);
    stamp_bold(g, rows, 0, face.cap_top + offset);
    out[*code] = std::move(g);
  };
  while (std::getline(in, line)) {
    // Blank lines are skipped even inside a drawing, so an empty row must be written with dots.
    if (line.empty()) continue;
    // The header needs "= " and a name; anything shorter is taken as a row of the drawing. Rows
    // before the first header are cleared unused there.
    if (line[0] == '=' && line.size() >= 3) {
      finish();
      rows.clear();
      std::istringstream head(line.substr(2));
      std::string name, shift;
      head >> name >> shift;
      // One character stands for its own byte value; a longer name skips its first character and
      // reads the rest as hex, so "xC6" gives 0xC6.
      code = name.size() == 1 ? static_cast<unsigned char>(name[0])
                              : static_cast<int>(std::strtol(name.c_str() + 1, nullptr, 16));
      // The first character of the shift is skipped, so "+3" gives 3.
      offset = shift.empty() ? 0 : std::atoi(shift.c_str() + 1);
      continue;
    }
    rows.push_back(line);
  }
  // Closes the last drawing, which no header follows.
  finish();
  return out;
}

// One-pixel figures and letters for the superscripts and fractions; thin
// strokes are the only way these stay legible at this size.
const std::map<char, Art> kTiny = {
    {'1', {".#.", "##.", ".#.", ".#.", "###"}}, {'2', {"##.", "..#", ".#.", "#..", "###"}},
    {'3', {"##.", "..#", ".#.", "..#", "##."}}, {'4', {"#.#", "#.#", "###", "..#", "..#"}},
    {'a', {".##", "#.#", ".##", "...", "###"}}, {'o', {".#.", "#.#", ".#.", "...", "###"}},
    {'d', {".##.", "#..#", "#..#", ".##."}}};

// Unlike stamp_bold, one pixel per '#'.
void stamp_thin(Glyph& into, const Art& art, int dx, int dy) {
  for (int y = 0; y < static_cast<int>(art.size()); ++y)
    for (int x = 0; x < static_cast<int>(art[y].size()); ++x)
      if (art[y][x] == '#') into.set(dx + x, dy + y);
}

// Each figure is followed by one free column and the box by one more: "2" is 3 wide, so the box is
// 5. An unknown character throws from `at`.
Glyph tiny(const Face& f, std::string_view chars) {
  int w = 0;
  for (char c : chars) w += art_width(kTiny.at(c)) + 1;
  Glyph g = blank(w + 1, f.line);
  int x = 0;
  for (char c : chars) {
    stamp_thin(g, kTiny.at(c), x, f.cap_top);
    x += art_width(kTiny.at(c)) + 1;
  }
  return g;
}

Glyph fraction(const Face& f, char num, char den) {
  // The capital rows end above the last three rows: 16 - 3 - 3 = 10 in the medium face, 8 in the
  // small one.
  const int cap = f.line - f.cap_top - 3;  // rows of a capital
  Glyph g = blank(11, f.line);
  stamp_thin(g, kTiny.at(num), 0, f.cap_top);
  // The five-row denominator ends on the last capital row, from column 6.
  stamp_thin(g, kTiny.at(den), 6, f.cap_top + cap - 5);
  // The slash runs from column 7 on the top row down to the left; with cap = 10 it reaches column
  // 7 - 54 / 10 = 2 on the bottom row.
  for (int i = 0; i < cap; ++i) g.set(7 - (i * 6) / cap, f.cap_top + i);
  return g;
}

// `base` with a mark centred over (or under) its ink, widened if the mark
// is wider than the letter.
Glyph marked(const Face& f, Glyph base, const std::string& mark, bool capital) {
  const Art& a = f.marks.at(mark);
  // Stamped bold, the mark is one column wider than its drawing.
  const int mw = art_width(a) + 1;  // bold
  // Twice the ink's centre, so halves are not lost before the final division.
  const int mid2 = base.left() + base.right();
  // Ink in columns 0 to 6 gives mid2 = 6; a medium acute, mw = 4, starts at (6 - 3) / 2 = 1.
  int x = (mid2 - (mw - 1)) / 2;
  // A mark wider than the letter gives a negative x: 'i' inked in columns 0 and 1 with a medium
  // circumflex gives x = (1 - 5) / 2 = -2, so letter and mark both move 2 columns right.
  int shift = std::max(0, -x);
  // Large enough for the moved letter and for the mark plus one free column.
  const int adv = std::max(base.advance + shift, x + shift + mw + 1);
  Glyph g = blank(adv, f.line);
  // A cedilla goes below the lowest ink row and keeps the whole letter.
  if (mark == "cedil") {
    stamp(g, base, shift, 0);
    stamp_bold(g, a, x + shift, base.bottom() + 1);
    return g;
  }
  // Lower-case letters lose whatever stands above their x-height (the dot of i).
  for (int y = 0; y < base.line; ++y)
    for (int xx = 0; xx < base.advance; ++xx)
      if (base.at(xx, y) && (capital || y >= f.x_top)) g.set(xx + shift, y);
  // Medium capitals take their three-row mark in rows 0 to 2, above the capital top at 3; lower
  // case takes it in rows 2 to 4, one row clear of the x-height at 6.
  stamp_bold(g, a, x + shift, capital ? f.upper_mark : f.lower_mark);
  return g;
}

Glyph mark_alone(const Face& f, const std::string& mark) {
  const Art& a = f.marks.at(mark);
  Glyph g = blank(art_width(a) + 2, f.line);
  // A lone cedilla sits three rows above the box bottom; other marks use the lower-case mark row.
  stamp_bold(g, a, 0, mark == "cedil" ? f.line - 3 : f.lower_mark);
  return g;
}

Glyph side_by_side(const Glyph& a, const Glyph& b, int gap) {
  // Places b's first ink `gap` columns after a's last: a ending in column 2, gap 1 and b starting
  // in column 0 give bx = 4.
  const int bx = a.right() + 1 + gap - b.left();
  Glyph g = blank(bx + b.advance, a.line);
  stamp(g, a, 0, 0);
  stamp(g, b, bx, 0);
  return g;
}

Glyph moved(const Glyph& a, int to_top) {
  Glyph g = blank(a.advance, a.line);
  // Only the vertical position changes; the top ink row lands on `to_top`.
  stamp(g, a, 0, to_top - a.top());
  return g;
}

// Columns mirror within the ink's own span, so the glyph stays where it was horizontally; rows
// mirror across the whole box, which is why callers follow this with `moved`.
Glyph turned(const Glyph& a) {  // half a turn, kept in the same box
  Glyph g = blank(a.advance, a.line);
  const int l = a.left(), r = a.right();
  for (int y = 0; y < a.line; ++y)
    for (int x = 0; x < a.advance; ++x)
      if (a.at(x, y)) g.set(l + r - x, a.line - 1 - y);
  return g;
}

Glyph bar(const Face& f, int length, int row) {
  // One free column after the bar.
  Glyph g = blank(length + 1, f.line);
  for (int x = 0; x < length; ++x) g.set(x, row);
  return g;
}

Glyph struck(Glyph g) {  // a slash from the bottom left of the ink to its top right
  // The right end is taken one column in because each step inks x and x + 1.
  const int l = g.left(), r = g.right() - 1, t = g.top(), b = g.bottom();
  for (int y = t; y <= b; ++y) {
    // Runs from the left at the bottom row to r at the top, rounded to nearest; the max avoids
    // dividing by zero for ink one row high. Ink columns 0 to 7, rows 3 to 12: row 12 gives 0 and
    // row 3 gives 58 / 9 = 6.
    const int x = l + ((b - y) * (r - l) + (b - t) / 2) / std::max(1, b - t);
    g.set(x, y);
    g.set(x + 1, y);
  }
  return g;
}

Glyph barred(Glyph g, const Face& f) {  // the stroke through the stem of Ð
  // Halfway down the capital: row 3 + 10 / 2 = 8 in the medium face, 2 + 8 / 2 = 6 in the small
  // one.
  const int row = f.cap_top + (f.line - f.cap_top - 3) / 2;
  for (int x = 0; x < 4; ++x) g.set(x + g.left(), row);
  return g;
}

// The drawings must supply every base glyph read here; `at` throws if one is absent, while `[]`
// would add an empty one.
std::map<int, Glyph> build(const char* art, const Face& f) {
  std::map<int, Glyph> g = parse(art, f);
  g[' '] = blank(f.space, f.line);
  // No-break space and soft hyphen look like space and hyphen.
  g[0xA0] = g[' '];
  g[0xAD] = g['-'];
  // The five codes Windows-1252 leaves unassigned share the drawing given for 0x7F.
  for (int c : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) g[c] = g[0x7F];

  // "X mark": the first character is the base glyph, the text after the space the mark's name.
  // Upper and lower case are both listed here.
  const std::pair<int, const char*> capitals[] = {
      {0xC0, "A grave"}, {0xC1, "A acute"}, {0xC2, "A circ"},  {0xC3, "A tilde"}, {0xC4, "A diaer"},
      {0xC5, "A ring"},  {0xC7, "C cedil"}, {0xC8, "E grave"}, {0xC9, "E acute"}, {0xCA, "E circ"},
      {0xCB, "E diaer"}, {0xCC, "I grave"}, {0xCD, "I acute"}, {0xCE, "I circ"},  {0xCF, "I diaer"},
      {0xD1, "N tilde"}, {0xD2, "O grave"}, {0xD3, "O acute"}, {0xD4, "O circ"},  {0xD5, "O tilde"},
      {0xD6, "O diaer"}, {0xD9, "U grave"}, {0xDA, "U acute"}, {0xDB, "U circ"},  {0xDC, "U diaer"},
      {0xDD, "Y acute"}, {0x8A, "S caron"}, {0x8E, "Z caron"}, {0x9F, "Y diaer"}, {0xE0, "a grave"},
      {0xE1, "a acute"}, {0xE2, "a circ"},  {0xE3, "a tilde"}, {0xE4, "a diaer"}, {0xE5, "a ring"},
      {0xE7, "c cedil"}, {0xE8, "e grave"}, {0xE9, "e acute"}, {0xEA, "e circ"},  {0xEB, "e diaer"},
      {0xEC, "i grave"}, {0xED, "i acute"}, {0xEE, "i circ"},  {0xEF, "i diaer"}, {0xF1, "n tilde"},
      {0xF2, "o grave"}, {0xF3, "o acute"}, {0xF4, "o circ"},  {0xF5, "o tilde"}, {0xF6, "o diaer"},
      {0xF9, "u grave"}, {0xFA, "u acute"}, {0xFB, "u circ"},  {0xFC, "u diaer"}, {0xFD, "y acute"},
      {0xFF, "y diaer"}, {0x9A, "s caron"}, {0x9E, "z caron"}};
  for (const auto& [code, what] : capitals) {
    const char base = what[0];
    // A capital base keeps ink above the x-height and takes the upper mark row.
    g[code] =
        marked(f, g.at(static_cast<unsigned char>(base)), what + 2, base >= 'A' && base <= 'Z');
  }
  g[0xD8] = struck(g['O']);
  g[0xF8] = struck(g['o']);
  g[0xD0] = barred(g['D'], f);

  // References into a std::map stay valid while entries are added, so `comma` is still good after
  // the inserts below.
  const Glyph& comma = g[','];
  const Glyph high = moved(comma, f.cap_top);
  // A turned comma raised to the capital top is the opening quote; the plain raised comma is the
  // closing one.
  const Glyph high_turned = moved(turned(comma), f.cap_top);
  g[0x82] = comma;
  g[0x84] = side_by_side(comma, comma, 1);
  g[0x85] = side_by_side(side_by_side(g['.'], g['.'], 2), g['.'], 2);
  g[0x91] = high_turned;
  g[0x92] = high;
  g[0x93] = side_by_side(high_turned, high_turned, 1);
  g[0x94] = side_by_side(high, high, 1);
  // Double angle quotes are two single ones (0x8B, 0x9B) touching.
  g[0xAB] = side_by_side(g[0x8B], g[0x8B], 0);
  g[0xBB] = side_by_side(g[0x9B], g[0x9B], 0);
  const int dash_row = g['-'].top();
  // One column shorter than n's advance, and `bar` adds a free column back, so the en dash
  // advances exactly as n; the em dash as two n's.
  g[0x96] = bar(f, g['n'].advance - 1, dash_row);
  g[0x97] = bar(f, 2 * g['n'].advance - 1, dash_row);
  // Midway between the x-height and the row three above the box bottom, less one: row (6 + 13) / 2
  // - 1 = 8 in the medium face, 6 in the small one.
  g[0xB7] = moved(g['.'], (f.x_top + f.line - 3) / 2 - 1);
  // Inverted marks are the upright ones turned and hung from the x-height.
  g[0xA1] = moved(turned(g['!']), f.x_top);
  g[0xBF] = moved(turned(g['?']), f.x_top);
  g[0x88] = mark_alone(f, "circ");
  g[0x98] = mark_alone(f, "tilde");
  g[0xA8] = mark_alone(f, "diaer");
  g[0xAF] = mark_alone(f, "macron");
  g[0xB4] = mark_alone(f, "acute");
  g[0xB8] = mark_alone(f, "cedil");
  g[0xB9] = tiny(f, "1");
  g[0xB2] = tiny(f, "2");
  g[0xB3] = tiny(f, "3");
  g[0xAA] = tiny(f, "a");
  g[0xBA] = tiny(f, "o");
  g[0xB0] = tiny(f, "d");
  g[0xBC] = fraction(f, '1', '4');
  g[0xBD] = fraction(f, '1', '2');
  g[0xBE] = fraction(f, '3', '4');
  return g;
}

// The large face: the medium one with every pixel doubled, a little more
// room between letters and a wider blank.
std::map<int, Glyph> doubled(const std::map<int, Glyph>& medium) {
  // The 16 medium rows become 32, starting at row 2, so they end at row 33 of the 37.
  constexpr int kLine = 37, kTop = 2;
  std::map<int, Glyph> out;
  for (const auto& [code, m] : medium) {
    // Two columns wider than the doubled glyph, for more room between letters.
    Glyph g = blank(2 * m.advance + 2, kLine);
    for (int y = 0; y < m.line; ++y)
      for (int x = 0; x < m.advance; ++x)
        if (m.at(x, y))
          for (int k = 0; k < 4; ++k) g.set(2 * x + k % 2, kTop + 2 * y + k / 2);
    out[code] = std::move(g);
  }
  // Replaces the doubled space, 2 * 4 + 2 = 10 wide; the no-break space is copied again so it
  // matches.
  out[' '] = blank(13, kLine);
  out[0xA0] = out[' '];
  return out;
}

}  // namespace

Canvas label_font_sheet(int line_height) {
  std::map<int, Glyph> glyphs;
  // Only the three heights in kLabelLineHeights are built; any other throws.
  if (line_height == 13)
    glyphs = build(kSmallArt, kSmall);
  else if (line_height == 16)
    glyphs = build(kMediumArt, kMedium);
  else if (line_height == 37)
    glyphs = doubled(build(kMediumArt, kMedium));
  else
    throw std::runtime_error("no label face " + std::to_string(line_height) + " pixels high");

  // Every cell is as wide as the widest advance, so each glyph fits in its column.
  int cell = 0;
  for (int c = 0x20; c <= 0xFF; ++c) {
    auto it = glyphs.find(c);
    if (it == glyphs.end())
      throw std::runtime_error("label face " + std::to_string(line_height) + " lacks character " +
                               std::to_string(c));
    cell = std::max(cell, it->second.advance);
  }
  // One more row per cell for the advance marker.
  const int rows = line_height + 1;
  // 16 by 14 cells hold the 224 codes from 0x20 to 0xFF.
  Canvas sheet(16 * cell, 14 * rows);
  const Rgb ink{255, 255, 255}, advance{255, 0, 0};
  for (int c = 0x20; c <= 0xFF; ++c) {
    const Glyph& g = glyphs.at(c);
    // 'A' (0x41) is index 33: column 1, row 2.
    const int ox = (c - 0x20) % 16 * cell, oy = (c - 0x20) / 16 * rows;
    for (int y = 0; y < g.line; ++y)
      for (int x = 0; x < g.advance; ++x)
        if (g.at(x, y)) sheet.set(ox + x, oy + y, ink);
    // The red run sits on the row just below the glyph's box, which is line_height rows tall.
    for (int x = 0; x < g.advance; ++x) sheet.set(ox + x, oy + line_height, advance);
  }
  return sheet;
}

}  // namespace art
