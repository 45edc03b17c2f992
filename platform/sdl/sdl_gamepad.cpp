/*
 * Keeps every game controller open while it is attached, keyed by joystick instance id.
 * Controllers are opened when added and closed on removal or destruction. handle() turns d-pad and
 * Start/A presses and left-stick motion into virtual-key codes appended to the caller's vector. It
 * returns true for each controller event type it knows, including ones it ignores, so the caller
 * treats them as consumed.
 */
#include "platform/sdl/sdl_gamepad.h"

#include "platform/keys.h"

namespace kv {

SdlGamepads::SdlGamepads() {
  // Without controller support the keyboard still plays the whole game.
  available_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

SdlGamepads::~SdlGamepads() {
  // Controllers still attached are closed here. The subsystem is quit only when its initialisation
  // succeeded, balancing the init.
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad.controller);
  if (available_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool SdlGamepads::handle(const SDL_Event& e, std::vector<int>& keys) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
      // For an added device `which` is a device index. For a removed one it is an instance id,
      // which is why pads_ is keyed by instance id.
      if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
        const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
        if (pads_.contains(id))
          SDL_GameControllerClose(c);  // opened already; SDL counts the opens
        else
          pads_[id].controller = c;
      }
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
        SDL_GameControllerClose(it->second.controller);
        pads_.erase(it);
      }
      return true;
    // Button presses are mapped whichever pad sent them, even one not in pads_.
    case SDL_CONTROLLERBUTTONDOWN: {
      switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
          keys.push_back(VK_LEFT);
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
          keys.push_back(VK_UP);
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
          keys.push_back(VK_RIGHT);
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
          keys.push_back(VK_DOWN);
          break;
        case SDL_CONTROLLER_BUTTON_START:
          keys.push_back(VK_GAMEPAD_MENU);
          break;
        case SDL_CONTROLLER_BUTTON_A:
          keys.push_back(VK_GAMEPAD_A);
          break;
        default:
          break;
      }
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      // An axis event from an unknown pad is consumed without a key. The pad's own StickArrows
      // decides whether the value yields one.
      auto it = pads_.find(e.caxis.which);
      if (it == pads_.end()) return true;
      std::optional<int> vk;
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) vk = it->second.stick.x(e.caxis.value);
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) vk = it->second.stick.y(e.caxis.value);
      if (vk) keys.push_back(*vk);
      return true;
    }
    // Releases and remappings give no key but are still claimed as controller events.
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERDEVICEREMAPPED:
      return true;
    default:
      return false;
  }
}

}  // namespace kv
