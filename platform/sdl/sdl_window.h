// One SDL window; its picture is shown by a presenter, scaled where asked.
#pragma once

#include <SDL2/SDL.h>

#include <memory>
#include <span>

#include "platform/backend.h"
#include "platform/sdl/sdl_handles.h"
#include "platform/sdl/sdl_presenter.h"

namespace kv {

// How a window is shown on the desktop.
struct WindowLook {
  int scale = 1;
  bool resizable = false;
  bool fullscreen = false;
};

class SdlWindow : public WindowPort {
 public:
  SdlWindow(const WindowSpec& desc, Uint32 extra_flags = 0, WindowLook look = {});
  ~SdlWindow() override;

  Surface surface() override;
  void present(std::span<const Rect> rects) override;
  void show() override;
  void hide() override;
  // Shows the whole picture again (after the window was uncovered).
  void present_all();
  // The window's size changed; shows the picture laid out anew.
  void resized();
  // Desktop-sized fullscreen on or off; returns whether it is now on.
  bool set_fullscreen(bool on);
  bool fullscreen() const;

  SDL_Window* sdl() const { return win_.get(); }
  Uint32 id() const { return SDL_GetWindowID(win_.get()); }

 private:
  int windowed_w_ = 0, windowed_h_ = 0;
  WindowPtr win_;
  std::unique_ptr<SdlPresenter> presenter_;
};

}  // namespace kv
