// Integer scaling: the factor chosen for a display or a window, and the
// nearest-neighbour copy of a changed rectangle into a letterboxed picture.
#include <gtest/gtest.h>

#include <vector>

#include "platform/scaling.h"

namespace {

TEST(Scaling, StartScaleFromTheDisplay) {
  struct Case {
    int usable_w, usable_h;
    float dpi;
    int want;
  };
  const Case cases[] = {
      {1920, 1050, 96, 1},   // an ordinary screen
      {1280, 1000, 200, 1},  // too small for twice
      {3840, 2100, 163, 2},  // a 27-inch 4K screen
      {3840, 2100, 96, 1},   // a 4K wall at ordinary density stays as it is
      {3840, 2100, 0, 1},    // unknown density: taken for an ordinary screen
      {3840, 2100, 280, 3},  // a dense laptop panel: the fit limits it
      {7680, 4280, 300, 3},  // 8K: the density limits it
      {600, 400, 200, 1},    // smaller than the picture: never below 1
  };
  for (const Case& c : cases)
    EXPECT_EQ(kv::start_scale(674, 488, c.usable_w, c.usable_h, c.dpi), c.want)
        << c.usable_w << "x" << c.usable_h << " at " << c.dpi << " dpi";
}

TEST(Scaling, LetterboxCentresTheLargestFittingMultiple) {
  struct Case {
    int area_w, area_h, scale, x, y;
  };
  const Case cases[] = {
      {674, 488, 1, 0, 0},       {1348, 976, 2, 0, 0},     {1920, 1080, 2, 286, 52},
      {3840, 2160, 4, 572, 104}, {2100, 1000, 2, 376, 12}, {700, 500, 1, 13, 6},
  };
  for (const Case& c : cases) {
    const kv::Placement p = kv::letterbox(674, 488, c.area_w, c.area_h,
                                          kv::fitting_scale(674, 488, c.area_w, c.area_h));
    EXPECT_EQ(p.scale, c.scale) << c.area_w << "x" << c.area_h;
    EXPECT_EQ(p.x, c.x) << c.area_w << "x" << c.area_h;
    EXPECT_EQ(p.y, c.y) << c.area_w << "x" << c.area_h;
  }
}

TEST(Scaling, CopiesOnlyTheRectangleEachPixelAsABlock) {
  // A 4x3 picture whose pixels are numbered, one 2x2 rectangle of it at x3
  // into an 16x12 area with a one-pixel margin; the rest must stay untouched.
  std::vector<std::uint32_t> pic(12);
  for (int i = 0; i < 12; ++i) pic[i] = 100 + i;
  const int aw = 16, ah = 12, k = 3, ox = 1, oy = 1;
  std::vector<std::uint32_t> out(aw * ah, 7);
  const kv::Rect r{1, 1, 3, 3};
  kv::scale_copy(pic.data(), 4, r, k, out.data(), aw, ox, oy);
  for (int y = 0; y < ah; ++y)
    for (int x = 0; x < aw; ++x) {
      const int px = (x - ox) / k, py = (y - oy) / k;
      const bool inside = x >= ox + r.left * k && x < ox + r.right * k && y >= oy + r.top * k &&
                          y < oy + r.bottom * k;
      EXPECT_EQ(out[y * aw + x], inside ? pic[py * 4 + px] : 7u) << x << "," << y;
    }
}

}  // namespace
