/*
 * Reads game controllers by sampling the Gamepad API and turns each mapped button's press, not its
 * hold, and the left stick's moves into virtual-key codes. The connect and disconnect events keep
 * a count that decides whether reading happens at all, and call the owner's `changed` so it can
 * re-arm its timer. Each pad's held buttons and stick state are kept by the API's pad index
 * between reads and are dropped when that pad leaves.
 */
#include "platform/web/web_gamepad.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "platform/keys.h"

namespace kv {

namespace {

// Buttons of the Gamepad API's standard layout, and the keys they give.
struct Button {
  int index;
  int vk;
};
// The order of these entries gives each button its slot in `Pad::held`.
constexpr std::array<Button, 6> kButtons = {{
    {14, VK_LEFT},         // d-pad left
    {12, VK_UP},           // d-pad up
    {15, VK_RIGHT},        // d-pad right
    {13, VK_DOWN},         // d-pad down
    {9, VK_GAMEPAD_MENU},  // Start
    {0, VK_GAMEPAD_A},     // A (the bottom face button)
}};

// The stick's thresholds are counted in SDL's axis units.
int sdl_axis(double value) {
  // For example, 0.5 scales to 16383.5 and rounds to 16384; values past ±1 are clamped first.
  return static_cast<int>(std::lround(std::clamp(value, -1.0, 1.0) * 32767.0));
}

EM_BOOL on_connected(int, const EmscriptenGamepadEvent*, void* self) {
  static_cast<WebGamepads*>(self)->connected();
  return EM_FALSE;
}

EM_BOOL on_disconnected(int, const EmscriptenGamepadEvent* e, void* self) {
  static_cast<WebGamepads*>(self)->disconnected(e->index);
  return EM_FALSE;
}

}  // namespace

WebGamepads::WebGamepads(std::function<void()> changed) : changed_(std::move(changed)) {
  emscripten_set_gamepadconnected_callback(this, EM_FALSE, on_connected);
  emscripten_set_gamepaddisconnected_callback(this, EM_FALSE, on_disconnected);
}

WebGamepads::~WebGamepads() {
  emscripten_set_gamepadconnected_callback(nullptr, EM_FALSE, nullptr);
  emscripten_set_gamepaddisconnected_callback(nullptr, EM_FALSE, nullptr);
}

void WebGamepads::connected() {
  ++connected_;
  if (changed_) changed_();
}

void WebGamepads::disconnected(long index) {
  // The count never goes below zero, even for a disconnect whose connect was not seen.
  if (connected_ > 0) --connected_;
  pads_.erase(index);
  if (changed_) changed_();
}

void WebGamepads::read(std::vector<int>& keys) {
  // Nothing is read while no pad is connected or the sample fails, so `keys` stays as it was.
  if (!any() || emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return;
  const int n = emscripten_get_num_gamepads();
  for (int i = 0; i < n; ++i) {
    EmscriptenGamepadEvent s;
    if (emscripten_get_gamepad_status(i, &s) != EMSCRIPTEN_RESULT_SUCCESS || !s.connected) continue;
    // A pad seen for the first time starts with nothing held, so a button already down then counts
    // as a press.
    Pad& pad = pads_[s.index];
    for (std::size_t b = 0; b < kButtons.size(); ++b) {
      const int at = kButtons[b].index;
      // A pad with fewer buttons than `at` reads that button as up.
      const bool down = at < s.numButtons && s.digitalButton[at];
      if (down && !pad.held[b]) keys.push_back(kButtons[b].vk);
      pad.held[b] = down;
    }
    if (s.numAxes >= 2) {
      // Each axis goes to the pad's stick, and a key is appended only when the stick gives one.
      if (auto vk = pad.stick.x(sdl_axis(s.axis[0]))) keys.push_back(*vk);
      if (auto vk = pad.stick.y(sdl_axis(s.axis[1]))) keys.push_back(*vk);
    }
  }
}

}  // namespace kv
