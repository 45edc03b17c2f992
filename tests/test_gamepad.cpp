// Game controllers through the real SDL back-end: a virtual controller is
// plugged in, moved and pressed, and what comes out is the key events a form
// would get. No display is needed: SDL's dummy video driver stands in.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "platform/keys.h"
#include "platform/sdl/sdl_backend.h"

namespace {

using kv::InputEvent;

class Gamepad : public ::testing::Test {
 public:
  void SetUp() override {
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    backend = std::make_unique<kv::SdlBackend>();
    // Controllers are looked for once a window shows. The dummy driver gives
    // no window the focus, without which SDL holds back a controller's events.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    window = backend->create_window({"pad", 64, 48});
    window->show();
    backend->wait_until(backend->now() + 1000);
    plug();
  }
  void plug() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "korvalen test pad";
    index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    joystick = SDL_JoystickOpen(index);
    ASSERT_NE(joystick, nullptr) << SDL_GetError();
    keys();  // the controller's arrival
  }
  void TearDown() override {
    if (joystick) SDL_JoystickClose(joystick);
    SDL_JoystickDetachVirtual(index);
    window.reset();
    backend.reset();
  }
  // The key codes the back-end hands on after the controller's state changed.
  std::vector<int> keys() {
    std::vector<int> out;
    for (int round = 0; round < 3; ++round) {
      backend->wait_until(backend->now() + 5000);
      InputEvent ev;
      while (backend->poll(ev)) {
        EXPECT_EQ(ev.kind, InputEvent::Kind::Key);
        EXPECT_EQ(ev.window, nullptr) << "a controller's key goes to the active window";
        out.push_back(ev.key);
      }
    }
    return out;
  }
  void axis(SDL_GameControllerAxis a, Sint16 v) { SDL_JoystickSetVirtualAxis(joystick, a, v); }
  void button(SDL_GameControllerButton b, bool down) {
    SDL_JoystickSetVirtualButton(joystick, b, down ? SDL_PRESSED : SDL_RELEASED);
  }

  std::unique_ptr<kv::SdlBackend> backend;
  std::unique_ptr<kv::WindowPort> window;
  int index = -1;
  SDL_Joystick* joystick = nullptr;
};

TEST_F(Gamepad, DpadStickAndButtonsGiveTheirKeys) {
  struct Move {
    const char* what;
    std::function<void(Gamepad&)> act;
    std::vector<int> keys;
  };
  const std::vector<Move> moves = {
      {"d-pad up", [](Gamepad& g) { g.button(SDL_CONTROLLER_BUTTON_DPAD_UP, true); }, {38}},
      {"d-pad held", [](Gamepad&) {}, {}},
      {"d-pad up released", [](Gamepad& g) { g.button(SDL_CONTROLLER_BUTTON_DPAD_UP, false); }, {}},
      {"d-pad left", [](Gamepad& g) { g.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true); }, {37}},
      {"stick resting off centre", [](Gamepad& g) { g.axis(SDL_CONTROLLER_AXIS_LEFTX, 8000); }, {}},
      {"stick right", [](Gamepad& g) { g.axis(SDL_CONTROLLER_AXIS_LEFTX, 30000); }, {39}},
      {"stick down", [](Gamepad& g) { g.axis(SDL_CONTROLLER_AXIS_LEFTY, 30000); }, {40}},
      {"right stick", [](Gamepad& g) { g.axis(SDL_CONTROLLER_AXIS_RIGHTX, -30000); }, {}},
      {"Start",
       [](Gamepad& g) { g.button(SDL_CONTROLLER_BUTTON_START, true); },
       {kv::VK_GAMEPAD_MENU}},
      {"A", [](Gamepad& g) { g.button(SDL_CONTROLLER_BUTTON_A, true); }, {kv::VK_GAMEPAD_A}},
      {"B", [](Gamepad& g) { g.button(SDL_CONTROLLER_BUTTON_B, true); }, {}},
  };
  for (const Move& m : moves) {
    SCOPED_TRACE(m.what);
    m.act(*this);
    EXPECT_EQ(keys(), m.keys);
  }
}

TEST_F(Gamepad, UnpluggedAndPluggedAgain) {
  SDL_JoystickClose(joystick);
  joystick = nullptr;
  SDL_JoystickDetachVirtual(index);
  EXPECT_EQ(keys(), std::vector<int>{});
  plug();
  button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
  EXPECT_EQ(keys(), std::vector<int>{kv::VK_DOWN});
}

}  // namespace
