#include "platform/scaling.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kv {

namespace {
constexpr int kMaxScale = 8;
}

int fitting_scale(int w, int h, int avail_w, int avail_h) {
  if (w <= 0 || h <= 0) return 1;
  return std::clamp(std::min(avail_w / w, avail_h / h), 1, kMaxScale);
}

int start_scale(int w, int h, int usable_w, int usable_h, float dpi) {
  // Room for the frame and title bar, and some desktop around the window.
  const int fit = fitting_scale(w, h, usable_w * 9 / 10, usable_h * 17 / 20);
  // 96 dots per inch is what a picture of this size was drawn for; a display
  // that does not tell its density is taken for an ordinary one.
  const int density = dpi > 0 ? std::max(1, static_cast<int>(std::lround(dpi / 96.0f))) : 1;
  return std::min(fit, density);
}

Placement letterbox(int w, int h, int area_w, int area_h, int scale) {
  Placement p;
  p.scale = scale;
  p.x = std::max(0, (area_w - w * scale) / 2);
  p.y = std::max(0, (area_h - h * scale) / 2);
  return p;
}

void scale_copy(const std::uint32_t* src, int src_pitch, Rect r, int k, std::uint32_t* dst,
                int dst_pitch, int x, int y) {
  const int out_w = r.width() * k;
  for (int row = r.top; row < r.bottom; ++row) {
    const std::uint32_t* s = src + static_cast<std::ptrdiff_t>(row) * src_pitch + r.left;
    std::uint32_t* first =
        dst + (static_cast<std::ptrdiff_t>(y + row * k) * dst_pitch + x + r.left * k);
    if (k == 1) {
      std::memcpy(first, s, static_cast<std::size_t>(out_w) * 4);
      continue;
    }
    std::uint32_t* d = first;
    for (int i = 0; i < r.width(); ++i) d = std::fill_n(d, k, s[i]);
    for (int rep = 1; rep < k; ++rep)
      std::memcpy(first + static_cast<std::ptrdiff_t>(rep) * dst_pitch, first,
                  static_cast<std::size_t>(out_w) * 4);
  }
}

}  // namespace kv
