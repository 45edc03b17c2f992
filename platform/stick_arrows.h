// Turns a game controller's left stick into arrow key presses, as a key press
// would give them: one press when the stick is pushed past its dead zone, none
// while it stays there or comes back. Hysteresis keeps a stick resting near
// the edge of the dead zone from pressing again and again.
#pragma once

#include <optional>

#include "platform/keys.h"

namespace kv {

class StickArrows {
 public:
  // Axis values are SDL's, -32768 to 32767.
  static constexpr int kPress = 13'107;   // 40 % of the way out
  static constexpr int kRelease = 9'830;  // back under 30 % counts as centred

  // Returns the arrow's virtual-key code when this move presses one.
  std::optional<int> x(int value) { return move(x_, value, VK_LEFT, VK_RIGHT); }
  std::optional<int> y(int value) { return move(y_, value, VK_UP, VK_DOWN); }

 private:
  static std::optional<int> move(int& side, int value, int negative_vk, int positive_vk) {
    int now = side;
    if (value <= -kPress)
      now = -1;
    else if (value >= kPress)
      now = 1;
    else if (value > -kRelease && value < kRelease)
      now = 0;
    const bool pressed = now != 0 && now != side;
    side = now;
    if (!pressed) return std::nullopt;
    return now < 0 ? negative_vk : positive_vk;
  }
  int x_ = 0;
  int y_ = 0;
};

}  // namespace kv
