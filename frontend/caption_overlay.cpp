/*
 * Draws a caption as an opaque black box holding text that is rendered once, at construction, and
 * enlarged by repeating pixels.
 */
#include "frontend/caption_overlay.h"

#include <cstdlib>

namespace kv {

namespace {

// Nearest-neighbour enlargement: output pixel (x, y) copies source (x/k, y/k), so with k = 3 a 10
// by 8 bitmap becomes 30 by 24.
TextBitmap zoomed(const TextBitmap& t, int k) {
  if (k <= 1) return t;
  TextBitmap out{t.width * k, t.height * k, {}};
  out.bits.resize(static_cast<std::size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x)
      out.bits[static_cast<std::size_t>(y) * out.width + x] =
          t.bits[static_cast<std::size_t>(y / k) * t.width + x / k];
  return out;
}

}  // namespace

CaptionOverlay::CaptionOverlay(std::string cp1252, FontDef font, int pad, int zoom)
    : caption_(std::move(cp1252)),
      font_(font),
      pad_(pad),
      text_(zoomed(render_text(caption_, FontSpec{std::abs(font.height), font.bold}), zoom)) {
  // Sets at_ to the size just computed, so bounds are right before any later place call.
  place(0, 0);
}

void CaptionOverlay::paint(Painter& p) const {
  // As an opaque label paints itself: background, then the ink.
  p.fill(at_, to_pixel(clBlack));
  p.mask(Mask{text_.width, text_.height, text_.bits.data()}, at_.left + pad_, at_.top + pad_,
         to_pixel(font_.color));
}

}  // namespace kv
