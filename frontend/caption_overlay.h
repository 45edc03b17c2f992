// Texts the desktop front end lays over a window, in the look of the forms'
// labels and drawn by the same text code, so they change with it.
#pragma once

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

  int width() const { return text_.width + 2 * pad_; }
  int height() const { return text_.height + 2 * pad_; }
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
  Rect at_;
};

}  // namespace kv
