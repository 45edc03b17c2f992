// Texts the desktop front end lays over a window, in the look of the forms'
// labels and drawn by the same text code, so they change with it.
#pragma once

#include <algorithm>
#include <string>

#include "platform/form_data.h"
#include "platform/surface.h"
#include "platform/text.h"

namespace kv {

class CaptionOverlay {
 public:
  // `cp1252` is the caption as the forms store theirs. `pad` widens the
  // opaque background around the text on every side; `zoom` shows every
  // pixel of the face that many times across and down.
  CaptionOverlay(std::string cp1252, FontDef font, int pad = 0, int zoom = 1);

  int width() const { return std::max(text_.width + 2 * pad_, min_width_); }
  int height() const { return std::max(text_.height + 2 * pad_, min_height_); }
  // At least this large, the text at the top left within the padding: a
  // panel for other captions to stand on, or rows of one width.
  void widen(int min_width, int min_height = 0) {
    min_width_ = min_width;
    min_height_ = min_height;
    place(at_.left, at_.top);
  }
  void place(int left, int top) { at_ = Rect::of(left, top, width(), height()); }
  // Centred on the point (cx, cy).
  void centre(int cx, int cy) { place(cx - width() / 2, cy - height() / 2); }
  Rect bounds() const { return at_; }
  const std::string& caption() const { return caption_; }

  void paint(Painter& p) const;

 private:
  std::string caption_;
  FontDef font_;
  int pad_;
  TextBitmap text_;
  int min_width_ = 0, min_height_ = 0;
  Rect at_;
};

}  // namespace kv
