#include "frontend/caption_overlay.h"

#include <cstdlib>

namespace kv {

CaptionOverlay::CaptionOverlay(std::string cp1252, FontDef font, int pad)
    : caption_(std::move(cp1252)),
      font_(font),
      pad_(pad),
      text_(render_text(caption_, FontSpec{std::abs(font.height), font.bold})) {
  place(0, 0);
}

void CaptionOverlay::paint(Painter& p) const {
  // As an opaque label paints itself: background, then the ink.
  p.fill(at_, to_pixel(clBlack));
  p.mask(Mask{text_.width, text_.height, text_.bits.data()}, at_.left + pad_, at_.top + pad_,
         to_pixel(font_.color));
}

}  // namespace kv
