// The ten best as the results screen shows them: a black panel in the label
// face over the pilot's picture, under the points, the game just entered
// marked, and the name being typed in its row.
#pragma once

#include <optional>
#include <vector>

#include "frontend/caption_overlay.h"
#include "frontend/name_prompt.h"
#include "frontend/score_table.h"

namespace kv {

// The panel's top left on the results screen and its width.
inline constexpr int kTableLeft = 8;
inline constexpr int kTableTop = 117;
inline constexpr int kTableWidth = 232;

// The panel and its rows, painted in that order. `marked` is the row of the
// game just entered; `typing`, when given, is shown in it with a cursor.
std::vector<CaptionOverlay> table_overlay(const ScoreTable& table,
                                          std::optional<std::size_t> marked,
                                          const NamePrompt* typing);

}  // namespace kv
