// Shows a window's picture. Painting always goes into a picture of the
// window's logical size; presenting puts its changed rectangles on the screen:
// straight from the window surface when the picture is the surface (X11 at
// its own size, the cheapest), scaled into the window surface with black
// around it, or through SDL's renderer where the driver gives no window
// surface (Wayland).
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <span>
#include <vector>

#include "platform/geometry.h"
#include "platform/scaling.h"
#include "platform/sdl/sdl_handles.h"
#include "platform/surface.h"

namespace kv {

class SdlPresenter {
 public:
  SdlPresenter(SDL_Window* win, int w, int h) : win_(win), w_(w), h_(h) {}
  ~SdlPresenter();
  SdlPresenter(const SdlPresenter&) = delete;
  SdlPresenter& operator=(const SdlPresenter&) = delete;

  Surface surface();
  void present(std::span<const Rect> rects);
  void present_all();
  // The window's size changed: the picture is laid out again and shown whole.
  void resized();

 private:
  enum class Mode { Unset, Direct, Scaled, Rendered };
  // Picks the way on first use, so a window never shown costs nothing.
  void start();
  void start_renderer();
  void lay_out();
  void present_scaled(std::span<const Rect> rects);
  void present_rendered(std::span<const Rect> rects);

  SDL_Window* win_;
  int w_, h_;
  Mode mode_ = Mode::Unset;
  SDL_Surface* ws_ = nullptr;  // the window surface, while it is valid
  bool stale_ = true;          // the layout must be worked out again
  Placement at_;
  std::vector<std::uint32_t> pixels_;   // the picture, unless it is the surface
  std::vector<std::uint32_t> scratch_;  // for window surfaces of another format
  // The texture is declared after its renderer, so it goes first.
  RendererPtr renderer_;
  TexturePtr texture_;
};

}  // namespace kv
