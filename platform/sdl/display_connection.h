// The X11 connection under the game's windows. The loop sleeps on it itself
// where it exists; elsewhere (Windows, Wayland) SDL's own event wait serves.
#pragma once

#include <SDL2/SDL.h>

#include "platform/backend.h"

namespace kv {

// The connection's descriptor, or -1 where the windows have none.
int display_connection(SDL_Window* window);

// Sleeps until the connection has input or `micros` have passed; false when
// the time ran out first.
bool wait_for_display(int fd, Micros micros);

}  // namespace kv
