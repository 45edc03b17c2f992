#include "frontend/front_window.h"

#include <algorithm>
#include <cstring>

#include "frontend/front_end.h"

namespace kv {

FrontWindow::FrontWindow(FrontEnd& owner, std::unique_ptr<WindowPort> inner, const WindowSpec& desc)
    : owner_(owner),
      inner_(std::move(inner)),
      width_(desc.client_width),
      height_(desc.client_height) {}

FrontWindow::~FrontWindow() {
  owner_.forget(this);
}

bool FrontWindow::fits(const Surface& s) const {
  return s.pixels != nullptr && s.width == width_ && s.height == height_;
}

bool FrontWindow::overlaid() const {
  return dim_ || sign_ || !notes_.empty();
}

Surface FrontWindow::surface() {
  // With nothing drawn over it, the form paints straight into the window.
  if (pixels_.empty() && !overlaid()) {
    Surface out = inner_->surface();
    if (fits(out)) return out;
  }
  // Made on first use, so a window that is never painted costs nothing.
  if (pixels_.empty()) pixels_.assign(static_cast<std::size_t>(width_) * height_, 0);
  return Surface{pixels_.data(), width_, height_, width_};
}

void FrontWindow::keep_apart() {
  if (!pixels_.empty()) return;
  // Nothing was over the form's picture, so the window holds exactly that.
  pixels_.assign(static_cast<std::size_t>(width_) * height_, 0);
  const Surface in = inner_->surface();
  if (!fits(in)) return;
  for (int y = 0; y < height_; ++y)
    std::memcpy(pixels_.data() + static_cast<std::ptrdiff_t>(y) * width_,
                in.pixels + static_cast<std::ptrdiff_t>(y) * in.pitch,
                sizeof(std::uint32_t) * static_cast<std::size_t>(width_));
}

void FrontWindow::rejoin() {
  if (overlaid() || pixels_.empty() || !fits(inner_->surface())) return;
  // The window gets the form's whole picture back, shown or not, before the
  // copy goes.
  compose(Rect::of(0, 0, width_, height_));
  std::vector<std::uint32_t>().swap(pixels_);
}

void FrontWindow::compose(Rect area) {
  Surface out = inner_->surface();
  area = area.intersect(out.bounds()).intersect(Rect::of(0, 0, width_, height_));
  if (area.empty() || out.pixels == nullptr) return;
  if (!pixels_.empty()) {
    for (int y = area.top; y < area.bottom; ++y)
      std::memcpy(out.pixels + static_cast<std::ptrdiff_t>(y) * out.pitch + area.left,
                  pixels_.data() + static_cast<std::ptrdiff_t>(y) * width_ + area.left,
                  sizeof(std::uint32_t) * static_cast<std::size_t>(area.width()));
  }
  if (dim_) {
    // Half of every channel: the picture stays readable, the sign stands out.
    for (int y = area.top; y < area.bottom; ++y) {
      std::uint32_t* row = out.pixels + static_cast<std::ptrdiff_t>(y) * out.pitch;
      for (int x = area.left; x < area.right; ++x)
        row[x] = (row[x] & 0xFF000000u) | ((row[x] >> 1) & 0x007F7F7Fu);
    }
  }
  Painter p(out, area);
  for (const CaptionOverlay& n : notes_)
    if (!n.bounds().intersect(area).empty()) n.paint(p);
  if (sign_ && !sign_->bounds().intersect(area).empty()) sign_->paint(p);
}

void FrontWindow::present(std::span<const Rect> rects) {
  for (const Rect& r : rects) compose(r);
  inner_->present(rects);
}

void FrontWindow::refresh(Rect area) {
  if (area.empty()) return;
  compose(area);
  inner_->present(std::span<const Rect>(&area, 1));
}

void FrontWindow::show() {
  // The form may have painted its first frame while hidden; the window shows
  // whatever the real one holds as soon as it is mapped.
  compose(Rect::of(0, 0, width_, height_));
  inner_->show();
  const bool was = shown_;
  shown_ = true;
  if (!was) owner_.shown(this);
}

void FrontWindow::hide() {
  shown_ = false;
  inner_->hide();
}

void FrontWindow::set_sign(std::optional<CaptionOverlay> sign) {
  if (sign) keep_apart();
  Rect area = sign_ ? sign_->bounds() : Rect{};
  sign_ = std::move(sign);
  if (sign_) {
    sign_->centre(width_ / 2, height_ / 2);
    area = area.unite(sign_->bounds());
  }
  if (shown_) refresh(area);
  rejoin();
}

void FrontWindow::set_dim(bool on) {
  if (on == dim_) return;
  if (on) keep_apart();
  dim_ = on;
  if (shown_) refresh(Rect::of(0, 0, width_, height_));
  rejoin();
}

void FrontWindow::set_notes(std::vector<CaptionOverlay> notes) {
  if (!notes.empty()) keep_apart();
  Rect area;
  for (const CaptionOverlay& n : notes_) area = area.unite(n.bounds());
  notes_ = std::move(notes);
  for (const CaptionOverlay& n : notes_) area = area.unite(n.bounds());
  if (shown_) refresh(area);
  rejoin();
}

}  // namespace kv
