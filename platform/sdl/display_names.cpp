#include "platform/sdl/display_names.h"

#include <SDL2/SDL_hints.h>

#include <cstdlib>

#include "platform/printable.h"

namespace kv {

namespace {

const char* named(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value ? value : nullptr;
}

}  // namespace

std::string no_display_text() {
  const char* x11 = named("DISPLAY");
  const char* wayland = named("WAYLAND_DISPLAY");
  if (!x11 && !wayland) return "no display (set DISPLAY or WAYLAND_DISPLAY)";
  std::string text = "cannot open ";
  if (x11) text += "the display '" + printable(x11) + "' (DISPLAY)";
  if (x11 && wayland) text += " nor ";
  if (wayland) text += "the Wayland display '" + printable(wayland) + "' (WAYLAND_DISPLAY)";
  return text;
}

// Neither Windows nor macOS has Wayland, and the list below would leave out
// their own drivers.
#if defined(_WIN32) || defined(__APPLE__)
void skip_hopeless_wayland() {}
#else
void skip_hopeless_wayland() {
  const char* wayland = named("WAYLAND_DISPLAY");
  if (named("XDG_RUNTIME_DIR") || (wayland && wayland[0] == '/')) return;
  // Every driver SDL would try, less Wayland; SDL_VIDEODRIVER set by the
  // player still wins.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,KMSDRM,offscreen,dummy");
}
#endif

}  // namespace kv
