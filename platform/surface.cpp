/*
 * Painter draws into a Surface of 32-bit pixels, addressed one row at a time. Every primitive
 * first clips its rectangle against clip_. Rectangles exclude their right and bottom edges. Images
 * go through with_rows, which hands one drawing loop either plain or palette-indexed rows. A
 * source pixel whose top byte is zero is skipped, and any other pixel is written with its top byte
 * cleared.
 */
#include "platform/surface.h"

#include <cstddef>

namespace kv {

namespace {
std::uint32_t* row(const Surface& s, int y) {
  // pitch is added to a uint32_t pointer, so it counts pixels, not bytes.
  return s.pixels + static_cast<std::ptrdiff_t>(y) * s.pitch;
}
}  // namespace

void Painter::fill(Rect r, std::uint32_t pixel) {
  r = r.intersect(clip_);
  if (r.empty()) return;
  for (int y = r.top; y < r.bottom; ++y)
    std::fill(row(s_, y) + r.left, row(s_, y) + r.right, pixel);
}

// Pen fills the whole box, then brush fills the interior inset by one pixel. For example, box
// 0,0,4,3 keeps brush only at (1,1) and (2,1).
void Painter::rectangle(Rect r, std::uint32_t pen, std::uint32_t brush) {
  if (r.empty()) return;
  fill(r, pen);
  fill({r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, brush);
}

void Painter::ellipse(Rect r, std::uint32_t pen, std::uint32_t brush) {
  if (r.empty()) return;
  // Pixel centres tested against the ellipse inscribed in the box; ink whose
  // 4-neighbours leave the ellipse forms the outline.
  const double cx = (r.left + r.right) / 2.0;
  const double cy = (r.top + r.bottom) / 2.0;
  const double rx = r.width() / 2.0;
  const double ry = r.height() / 2.0;
  auto inside = [&](int x, int y) {
    const double dx = (x + 0.5 - cx) / rx;
    const double dy = (y + 0.5 - cy) / ry;
    return dx * dx + dy * dy <= 1.0;
  };
  const Rect area = r.intersect(clip_);
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      if (!inside(x, y)) continue;
      // Pixels on the box's own border also count as outline, so where the ellipse meets the box
      // the pen is drawn.
      const bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) ||
                        !inside(x, y + 1) || x == r.left || x == r.right - 1 || y == r.top ||
                        y == r.bottom - 1;
      // Only pixels inside area are written; the neighbour tests outside clip_ are pure arithmetic
      // and touch no memory.
      row(s_, y)[x] = edge ? pen : brush;
    }
  }
}

namespace {

// A picture's rows as 32-bit pixels, however the picture is kept.
struct PlainRow {
  const std::uint32_t* p;
  std::uint32_t operator[](int i) const { return p[i]; }
};
struct IndexedRow {
  const std::uint8_t* p;
  const std::uint32_t* palette;
  std::uint32_t operator[](int i) const { return palette[p[i]]; }
};

// draw is a generic lambda that is instantiated once per row type, so the per-pixel loops never
// branch on the image's storage.
template <typename Draw>
void with_rows(const RgbaImage& img, Draw draw) {
  if (img.indexed()) {
    draw([&](int y) {
      return IndexedRow{img.indices.data() + static_cast<std::size_t>(y) * img.width,
                        img.palette.data()};
    });
  } else {
    draw([&](int y) {
      return PlainRow{img.pixels.data() + static_cast<std::size_t>(y) * img.width};
    });
  }
}

}  // namespace

void Painter::image(const RgbaImage& img, int x, int y, Rect box) {
  // The image is placed at x,y and clipped to both box and clip_; source coordinates are taken
  // relative to x,y.
  const Rect r = Rect::of(x, y, img.width, img.height).intersect(box).intersect(clip_);
  if (r.empty()) return;
  with_rows(img, [&](auto source_row) {
    for (int py = r.top; py < r.bottom; ++py) {
      const auto src = source_row(py - y);
      std::uint32_t* dst = row(s_, py);
      for (int px = r.left; px < r.right; ++px) {
        const std::uint32_t p = src[px - x];
        if (p >> 24) dst[px] = p & 0xFFFFFFu;
      }
    }
  });
}

void Painter::stretched(const RgbaImage& img, Rect box) {
  // Returns early when there is nothing to scale, which also keeps the divisions below away from a
  // zero width or height.
  if (box.empty() || img.width <= 0 || img.height <= 0) return;
  const Rect r = box.intersect(clip_);
  with_rows(img, [&](auto source_row) {
    for (int py = r.top; py < r.bottom; ++py) {
      // Nearest-neighbour sampling. For example, a box 20 high over an image 10 high maps row
      // offset 7 to 7 * 10 / 20 = 3. The product is taken in long long so it cannot overflow int.
      const int sy =
          static_cast<int>(static_cast<long long>(py - box.top) * img.height / box.height());
      const auto src = source_row(sy);
      std::uint32_t* dst = row(s_, py);
      for (int px = r.left; px < r.right; ++px) {
        const int sx =
            static_cast<int>(static_cast<long long>(px - box.left) * img.width / box.width());
        const std::uint32_t p = src[sx];
        if (p >> 24) dst[px] = p & 0xFFFFFFu;
      }
    }
  });
}

void Painter::mask(const Mask& m, int x, int y, std::uint32_t pixel) {
  // Any non-zero mask byte sets the pixel; a fully clipped mask simply runs its loops zero times.
  const Rect r = Rect::of(x, y, m.width, m.height).intersect(clip_);
  for (int py = r.top; py < r.bottom; ++py) {
    const std::uint8_t* src = m.bits + static_cast<std::size_t>(py - y) * m.width;
    std::uint32_t* dst = row(s_, py);
    for (int px = r.left; px < r.right; ++px)
      if (src[px - x]) dst[px] = pixel;
  }
}

}  // namespace kv
