/*
 * On X11, the window's display connection gives a descriptor that the loop can poll for input with
 * a timeout. On Windows, and where SDL reports a subsystem other than X11, display_connection
 * yields -1. On Windows, wait_for_display always reports that the time ran out.
 */
#include "platform/sdl/display_connection.h"

#ifndef _WIN32
#include <SDL2/SDL_syswm.h>
#include <poll.h>

#include <ctime>
#endif

namespace kv {

#ifdef _WIN32

int display_connection(SDL_Window*) {
  return -1;
}

bool wait_for_display(int, Micros) {
  return false;
}

#else

int display_connection(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
    return ConnectionNumber(info.info.x11.display);
  return -1;
}

bool wait_for_display(int fd, Micros micros) {
  pollfd p{fd, POLLIN, 0};
  const timespec ts{static_cast<time_t>(micros / 1'000'000),
                    static_cast<long>(micros % 1'000'000) * 1000};
  return ppoll(&p, 1, &ts, nullptr) != 0;
}

#endif

}  // namespace kv
