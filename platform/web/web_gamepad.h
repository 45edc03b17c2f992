// Game controllers through the page's Gamepad API, mapped as the desktop maps
// them: the d-pad and the left stick give the arrow keys, Start and A their
// own codes. The API has no events for buttons, so the pads are read while at
// least one is connected, and never otherwise.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <vector>

#include "platform/stick_arrows.h"

namespace kv {

class WebGamepads {
 public:
  // `changed` runs when a controller comes or goes.
  explicit WebGamepads(std::function<void()> changed);
  ~WebGamepads();
  WebGamepads(const WebGamepads&) = delete;
  WebGamepads& operator=(const WebGamepads&) = delete;

  bool any() const { return connected_ > 0; }
  // Reads every pad; appends the virtual-key codes pressed since the last look.
  void read(std::vector<int>& keys);

  // From the page's events.
  void connected();
  void disconnected(long index);

 private:
  struct Pad {
    std::array<bool, 6> held{};  // the buttons we map, as last seen
    StickArrows stick;
  };
  std::function<void()> changed_;
  int connected_ = 0;
  std::map<long, Pad> pads_;
};

}  // namespace kv
