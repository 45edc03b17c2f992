// Integer scaling of the logical picture: how large to show it, where, and
// the nearest-neighbour copy of a changed rectangle. Pure arithmetic, so the
// desktop presenter and the tests share it.
#pragma once

#include <cstdint>

#include "platform/geometry.h"

namespace kv {

// The largest whole factor at which a w x h picture fits in avail_w x
// avail_h; at least 1, so a too-small window clips rather than vanishes.
int fitting_scale(int w, int h, int avail_w, int avail_h);

// The factor to start with on a display: the largest whose window fits
// comfortably in the usable area, at most what the display's density
// suggests (dpi <= 0: unknown, taken as ordinary), 1 on an ordinary screen.
int start_scale(int w, int h, int usable_w, int usable_h, float dpi);

// Where a w x h picture goes in an area: scaled by `scale`, centred.
struct Placement {
  int scale = 1;
  int x = 0, y = 0;  // top left of the picture in the area
};
Placement letterbox(int w, int h, int area_w, int area_h, int scale);

// Copies rectangle r of src (in picture pixels) into dst at (x, y) + r * k,
// every pixel repeated k times across and down. Pitches are in pixels.
void scale_copy(const std::uint32_t* src, int src_pitch, Rect r, int k, std::uint32_t* dst,
                int dst_pitch, int x, int y);

}  // namespace kv
