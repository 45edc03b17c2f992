// Which keys the player holds down, as the windows come and go. When the
// window with the focus is destroyed (the playing field at the hand-over)
// SDL lets go of every key, and when the next window gets the focus it
// presses the ones still held again, as fresh presses. Those are the same
// press going on, so they count as the keyboard's repeat. SDL's own idea of
// which keys are down is no guide here: between the two windows it has let
// go of every key and may not yet have seen them pressed again. A key let go
// while no window had the focus stays marked until its next release, so at
// worst one press after such a release is taken for a repeat.
#pragma once

#include <SDL2/SDL.h>

#include <bitset>

namespace kv {

class HeldKeys {
 public:
  // A key went down; true when it was already held (a repeat).
  bool down(const SDL_KeyboardEvent& k) {
    const bool again = k.repeat != 0 || held_.test(k.keysym.scancode);
    held_.set(k.keysym.scancode);
    return again;
  }
  // A key went up. `real_window`: in one of the windows still there; a
  // key-up for a window already gone is SDL letting go, not the player.
  void up(const SDL_KeyboardEvent& k, bool real_window) {
    if (real_window) held_.reset(k.keysym.scancode);
  }

 private:
  std::bitset<SDL_NUM_SCANCODES> held_;
};

}  // namespace kv
