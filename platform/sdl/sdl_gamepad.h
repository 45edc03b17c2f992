// Game controllers through SDL's game-controller interface: the d-pad and the
// left stick give the arrow keys, Start and A their own codes. Controllers may
// come and go while the game runs.
#pragma once

#include <SDL2/SDL.h>

#include <map>
#include <vector>

#include "platform/stick_arrows.h"

namespace kv {

class SdlGamepads {
 public:
  SdlGamepads();
  ~SdlGamepads();
  SdlGamepads(const SdlGamepads&) = delete;
  SdlGamepads& operator=(const SdlGamepads&) = delete;

  // Handles a controller event; appends the virtual-key codes it presses.
  // False when the event is not a controller's.
  bool handle(const SDL_Event& e, std::vector<int>& keys);
  bool any() const { return !pads_.empty(); }

 private:
  struct Pad {
    SDL_GameController* controller = nullptr;
    StickArrows stick;
  };
  bool available_ = false;
  std::map<SDL_JoystickID, Pad> pads_;
};

}  // namespace kv
