// The display the game was asked to show itself on, for when it cannot.
#pragma once

#include <string>

namespace kv {

// Why no window can be shown: the displays DISPLAY and WAYLAND_DISPLAY name
// that could not be opened, or that neither names one.
std::string no_display_text();

// Asked to connect without XDG_RUNTIME_DIR, libwayland writes its own
// complaint to standard error before the game can say anything. Where it
// cannot connect anyway, SDL is told not to try it.
void skip_hopeless_wayland();

}  // namespace kv
