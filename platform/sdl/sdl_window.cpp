/*
 * Creates a hidden SDL window at the picture's size times the scale and hands all painting and
 * presenting to an SdlPresenter that works at the logical size. Fullscreen, showing and hiding go
 * straight to SDL. The window stays hidden until show(), which raises it and presents the whole
 * picture.
 */
#include "platform/sdl/sdl_window.h"

#include <vector>

#include "platform/errors.h"

namespace kv {

SdlWindow::SdlWindow(const WindowSpec& desc, Uint32 extra_flags, WindowLook look) {
  const int pos = desc.centred ? SDL_WINDOWPOS_CENTERED : SDL_WINDOWPOS_UNDEFINED;
  const int k = look.scale;
  Uint32 flags = SDL_WINDOW_HIDDEN | extra_flags;
  if (look.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (look.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  // The size is remembered for leaving fullscreen; for example, a 320×200 picture at scale 3 gives
  // 960×600.
  windowed_w_ = desc.client_width * k;
  windowed_h_ = desc.client_height * k;
  win_.reset(SDL_CreateWindow(desc.caption.c_str(), pos, pos, windowed_w_, windowed_h_, flags));
  if (!win_) throw EPlatformError(std::string("cannot create a window: ") + SDL_GetError());
  // A resizable window cannot shrink below the picture at scale 1.
  if (look.resizable) SDL_SetWindowMinimumSize(win_.get(), desc.client_width, desc.client_height);
  presenter_ = std::make_unique<SdlPresenter>(win_.get(), desc.client_width, desc.client_height);
  if (desc.icon) {
    // The icon surface borrows `pixels` rather than copying it. It is declared after the vector,
    // so it is freed first; SDL_SetWindowIcon keeps its own copy.
    std::vector<std::uint32_t> pixels = plain_pixels(*desc.icon);
    const SurfacePtr icon(
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), desc.icon->width, desc.icon->height, 32,
                                           desc.icon->width * 4, SDL_PIXELFORMAT_ARGB8888));
    // If the surface cannot be made, the window keeps its default icon.
    if (icon) SDL_SetWindowIcon(win_.get(), icon.get());
  }
}

// The presenter (and its renderer) is declared after the window, so it goes first.
SdlWindow::~SdlWindow() = default;

Surface SdlWindow::surface() {
  return presenter_->surface();
}

void SdlWindow::present(std::span<const Rect> rects) {
  presenter_->present(rects);
}

void SdlWindow::present_all() {
  presenter_->present_all();
}

void SdlWindow::resized() {
  presenter_->resized();
}

bool SdlWindow::fullscreen() const {
  return (SDL_GetWindowFlags(win_.get()) & SDL_WINDOW_FULLSCREEN) != 0;
}

bool SdlWindow::set_fullscreen(bool on) {
  // Asking for the current state changes nothing.
  if (on == fullscreen()) return on;
  SDL_SetWindowFullscreen(win_.get(), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  // A window made fullscreen and never shown has no windowed size to go
  // back to; it takes the one it would have been made with.
  if (!on && !(SDL_GetWindowFlags(win_.get()) & SDL_WINDOW_SHOWN)) {
    SDL_SetWindowSize(win_.get(), windowed_w_, windowed_h_);
    SDL_SetWindowPosition(win_.get(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
  return on;
}

void SdlWindow::show() {
  SDL_ShowWindow(win_.get());
  SDL_RaiseWindow(win_.get());
  // The whole picture is presented once the window is visible.
  present_all();
}

void SdlWindow::hide() {
  SDL_HideWindow(win_.get());
}

}  // namespace kv
