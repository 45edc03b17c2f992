// A controller's stick turned into arrow presses.
#include <gtest/gtest.h>

#include "platform/stick_arrows.h"

namespace {

// A resting stick never steers; one push gives one press; hysteresis keeps a
// stick trembling at the edge of the dead zone from pressing again.
TEST(StickArrows, PressesOnlyOnTheWayOut) {
  struct Step {
    int value;
    int vk;  // 0: no press
  };
  const Step steps[] = {
      {0, 0},
      {3000, 0},
      {-3000, 0},
      {13000, 0},  // inside the dead zone
      {13200, kv::VK_RIGHT},
      {32767, 0},
      {13200, 0},
      {11000, 0},  // out, held, back a little
      {13300, 0},
      {9000, 0},
      {14000, kv::VK_RIGHT},
      {-14000, kv::VK_LEFT},  // trembling; centred; across
      {-32768, 0},
      {0, 0},
      {-13200, kv::VK_LEFT},
  };
  kv::StickArrows x, y;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.value);
    EXPECT_EQ(x.x(s.value).value_or(0), s.vk);
    // The vertical axis: up is negative.
    const int vertical = s.vk == kv::VK_RIGHT ? kv::VK_DOWN : s.vk == kv::VK_LEFT ? kv::VK_UP : 0;
    EXPECT_EQ(y.y(s.value).value_or(0), vertical);
  }
}

}  // namespace
