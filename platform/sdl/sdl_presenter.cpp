/*
 * Shows a picture of fixed logical size in a window in one of three modes, picked once by start().
 * Direct is used when the window surface matches the picture in size and in a lock-free 32-bit
 * format, so painting goes straight into it. Scaled paints into pixels_ and scale-copies changed
 * rectangles into the surface inside black borders. Rendered, used when there is no window
 * surface, streams pixels_ into a texture. stale_ marks that the placement must be worked out
 * again: present_all() and resized() set it and lay_out() clears it. A Direct window that is
 * resized moves to Scaled for good.
 */
#include "platform/sdl/sdl_presenter.h"

#include <algorithm>

#include "platform/errors.h"

namespace kv {

namespace {

// The surface's pixels can be written as plain 32-bit words: no locking is needed and the format
// is one of the two 32-bit layouts that hold RGB888's colour bits in the same places.
bool ours(const SDL_Surface* s) {
  return !SDL_MUSTLOCK(s) && (s->format->format == SDL_PIXELFORMAT_RGB888 ||
                              s->format->format == SDL_PIXELFORMAT_ARGB8888);
}

}  // namespace

SdlPresenter::~SdlPresenter() = default;

void SdlPresenter::start() {
  // Only the first call chooses a mode; later calls return at once.
  if (mode_ != Mode::Unset) return;
  SDL_Surface* ws = SDL_GetWindowSurface(win_);
  if (!ws) {
    start_renderer();
    return;
  }
  ws_ = ws;
  if (ws->w == w_ && ws->h == h_ && ours(ws)) {
    mode_ = Mode::Direct;
    // Direct mode needs no layout. The other modes keep stale_ true, so their first present lays
    // the picture out.
    stale_ = false;
    return;
  }
  mode_ = Mode::Scaled;
  // The zeroed buffer shows black until something is painted.
  pixels_.assign(static_cast<std::size_t>(w_) * h_, 0);
}

void SdlPresenter::start_renderer() {
  // Nearest-neighbour: every picture pixel stays a sharp square.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  renderer_.reset(SDL_CreateRenderer(win_, -1, 0));
  if (!renderer_)
    throw EPlatformError(
        std::string("cannot show the window: no window surface and no renderer (") +
        SDL_GetError() + ")");
  texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB888,
                                   SDL_TEXTUREACCESS_STREAMING, w_, h_));
  if (!texture_) throw EPlatformError(std::string("cannot show the window: ") + SDL_GetError());
  mode_ = Mode::Rendered;
  pixels_.assign(static_cast<std::size_t>(w_) * h_, 0);
}

Surface SdlPresenter::surface() {
  start();
  if (mode_ == Mode::Direct)
    return Surface{static_cast<std::uint32_t*>(ws_->pixels), w_, h_, ws_->pitch / 4};
  return Surface{pixels_.data(), w_, h_, w_};
}

void SdlPresenter::resized() {
  if (mode_ == Mode::Direct) {
    int w = 0, h = 0;
    SDL_GetWindowSize(win_, &w, &h);
    // A resize event that leaves the size unchanged keeps Direct mode.
    if (w == w_ && h == h_) return;
    // The old surface stays readable until the window surface is asked for
    // again: keep the picture, which from now on lives in our own buffer.
    pixels_.resize(static_cast<std::size_t>(w_) * h_);
    // The copy goes row by row because surface rows follow the surface pitch while pixels_ rows
    // are exactly w_ wide.
    for (int y = 0; y < h_; ++y)
      std::copy_n(static_cast<const std::uint32_t*>(ws_->pixels) + y * (ws_->pitch / 4), w_,
                  pixels_.data() + static_cast<std::size_t>(y) * w_);
    mode_ = Mode::Scaled;
  }
  // A presenter not yet started has nothing to redo; its first present lays the picture out.
  if (mode_ == Mode::Unset) return;
  stale_ = true;
  present_all();
}

void SdlPresenter::lay_out() {
  int area_w = 0, area_h = 0;
  if (mode_ == Mode::Rendered) {
    SDL_GetRendererOutputSize(renderer_.get(), &area_w, &area_h);
  } else {
    // The window surface is fetched again because a resize invalidates the old one. Filling it
    // black paints the borders around the picture.
    ws_ = SDL_GetWindowSurface(win_);
    if (!ws_) return;
    area_w = ws_->w;
    area_h = ws_->h;
    SDL_FillRect(ws_, nullptr, SDL_MapRGB(ws_->format, 0, 0, 0));
  }
  at_ = letterbox(w_, h_, area_w, area_h, fitting_scale(w_, h_, area_w, area_h));
  stale_ = false;
}

void SdlPresenter::present(std::span<const Rect> rects) {
  start();
  switch (mode_) {
    case Mode::Direct: {
      std::vector<SDL_Rect> out;
      out.reserve(rects.size());
      for (Rect r : rects) {
        // Rectangles are clipped to the picture, so nothing outside it is sent to SDL.
        r = r.intersect({0, 0, w_, h_});
        if (!r.empty()) out.push_back(SDL_Rect{r.left, r.top, r.width(), r.height()});
      }
      if (!out.empty())
        SDL_UpdateWindowSurfaceRects(win_, out.data(), static_cast<int>(out.size()));
      break;
    }
    case Mode::Scaled:
      present_scaled(rects);
      break;
    case Mode::Rendered:
      present_rendered(rects);
      break;
    case Mode::Unset:
      break;
  }
}

void SdlPresenter::present_all() {
  const Rect all{0, 0, w_, h_};
  if (mode_ == Mode::Scaled || mode_ == Mode::Rendered) stale_ = true;
  present(std::span<const Rect>(&all, 1));
}

void SdlPresenter::present_scaled(std::span<const Rect> rects) {
  // `full` is read before lay_out() clears stale_.
  const bool full = stale_;
  if (stale_) lay_out();
  if (!ws_) return;
  // For example, with k = 3, at_.x = 10 and a surface 400 wide, (400 − 10) / 3 = 130 picture
  // columns fit.
  const int k = at_.scale;
  // What of the picture the surface can hold, should the window be smaller.
  const Rect shown{0, 0, std::min(w_, (ws_->w - at_.x) / k), std::min(h_, (ws_->h - at_.y) / k)};
  std::vector<SDL_Rect> out;
  out.reserve(rects.size() + 1);
  // After a new layout the whole surface, borders included, goes out as one rectangle, so the
  // per-rectangle updates are skipped.
  if (full) out.push_back(SDL_Rect{0, 0, ws_->w, ws_->h});
  SDL_LockSurface(ws_);
  for (Rect r : rects) {
    r = r.intersect(shown);
    if (r.empty()) continue;
    const SDL_Rect d{at_.x + r.left * k, at_.y + r.top * k, r.width() * k, r.height() * k};
    if (ours(ws_)) {
      scale_copy(pixels_.data(), w_, r, k, static_cast<std::uint32_t*>(ws_->pixels), ws_->pitch / 4,
                 at_.x, at_.y);
    } else {
      // For another surface format the rectangle is scaled into a tight RGB888 scratch buffer of
      // d's size. The negative offsets move its origin to the scratch's (0,0), and SDL then
      // converts it into the surface at d.
      scratch_.resize(static_cast<std::size_t>(d.w) * d.h);
      scale_copy(pixels_.data(), w_, r, k, scratch_.data(), d.w, -r.left * k, -r.top * k);
      auto* dst = static_cast<std::uint8_t*>(ws_->pixels) +
                  static_cast<std::ptrdiff_t>(d.y) * ws_->pitch + d.x * ws_->format->BytesPerPixel;
      SDL_ConvertPixels(d.w, d.h, SDL_PIXELFORMAT_RGB888, scratch_.data(), d.w * 4,
                        ws_->format->format, dst, ws_->pitch);
    }
    if (!full) out.push_back(d);
  }
  SDL_UnlockSurface(ws_);
  if (!out.empty()) SDL_UpdateWindowSurfaceRects(win_, out.data(), static_cast<int>(out.size()));
}

void SdlPresenter::present_rendered(std::span<const Rect> rects) {
  // A stale layout forces a frame even when no rectangle is given.
  bool any = stale_;
  for (Rect r : rects) {
    r = r.intersect({0, 0, w_, h_});
    if (r.empty()) continue;
    const SDL_Rect s{r.left, r.top, r.width(), r.height()};
    SDL_UpdateTexture(texture_.get(), &s,
                      pixels_.data() + static_cast<std::size_t>(r.top) * w_ + r.left, w_ * 4);
    any = true;
  }
  if (!any) return;
  if (stale_) lay_out();
  // The renderer shows whole frames; the texture only took the changes.
  const SDL_Rect d{at_.x, at_.y, w_ * at_.scale, h_ * at_.scale};
  SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
  SDL_RenderClear(renderer_.get());
  SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, &d);
  SDL_RenderPresent(renderer_.get());
}

}  // namespace kv
