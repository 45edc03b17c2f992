// The bitmap face of the labels: bold, no anti-aliasing, every printable
// Windows-1252 character, at the three sizes the forms use. Each size is
// written as a glyph sheet that the game reads like its other pictures.
#pragma once

#include "canvas.h"

namespace art {

// The one-pixel-stroke drawings of the two hand-made sizes.
extern const char kMediumArt[];
extern const char kSmallArt[];

// Line heights of the sheets: 13 (font heights -11 and -12), 16 (-13) and 37
// (-32, the medium face doubled).
inline constexpr int kLabelLineHeights[] = {13, 16, 37};

// The sheet: 16 by 14 cells for the codes 0x20 to 0xFF in order, each cell one
// line high plus a row below it whose red run from the left is the advance
// width. Ink is white; everything else is transparent.
Canvas label_font_sheet(int line_height);

}  // namespace art
