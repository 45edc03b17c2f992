#include "frontend/table_overlay.h"

#include <string>

#include "ui/look.h"

namespace kv {

namespace {

// Windows-1252, as the forms store their captions.
const char* const kTitle = "LOS DIEZ MEJORES";
const char* const kAsk = "TU NOMBRE Y ENTER:";
// The best score kept before there was a table: no name and no inputs.
const char* const kNoName = "(de antes)";
constexpr int kPad = 4;
constexpr int kRow = 16;  // the label face's line
// The game just entered, in the colour of the results screen's version label.
constexpr FontDef kMarkedFont{kLabelFont.height, true, 8454143};

}  // namespace

std::vector<CaptionOverlay> table_overlay(const ScoreTable& table,
                                          std::optional<std::size_t> marked,
                                          const NamePrompt* typing) {
  std::vector<CaptionOverlay> out;
  // As tall as the entries: a short table leaves the pilot in sight.
  const int rows = static_cast<int>(table.size()) + 1;
  out.emplace_back("", kLabelFont);
  out.back().widen(kTableWidth, rows * kRow + 2 * kPad);
  out.back().place(kTableLeft, kTableTop);
  out.emplace_back(typing ? kAsk : kTitle, typing ? kMarkedFont : kLabelFont);
  out.back().place(kTableLeft + kPad, kTableTop + kPad);
  for (std::size_t i = 0; i < table.size(); ++i) {
    const TableEntry& e = table[i];
    const bool mark = marked && *marked == i;
    const FontDef font = mark ? kMarkedFont : kLabelFont;
    const int top = kTableTop + kPad + kRow * static_cast<int>(i + 1);
    std::string name;
    if (mark && typing)
      name = name_to_cp1252(typing->text()) + "_";
    else
      name = e.name.empty() ? kNoName : name_to_cp1252(e.name);
    const std::string place = (i + 1 < 10 ? " " : "") + std::to_string(i + 1) + ". ";
    CaptionOverlay points(std::to_string(e.points), font);
    out.emplace_back(place + name, font);
    out.back().place(kTableLeft + kPad, top);
    points.place(kTableLeft + kTableWidth - kPad - points.width(), top);
    out.push_back(std::move(points));
  }
  return out;
}

}  // namespace kv
