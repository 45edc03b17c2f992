// A game window as the front end hands it to a form. While something is drawn
// over the form (a caption, the pause's dimming) the form paints into a
// picture of its own, and each present copies the changed part onto the real
// window with the captions on top; taking a caption away shows the form's
// picture again, which never held it. With nothing over it, the form paints
// straight into the real window and no copy is kept. An overlay added here
// must count in overlaid() and take the copy (keep_apart) before it is drawn.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "frontend/caption_overlay.h"
#include "platform/backend.h"

namespace kv {

class FrontEnd;

class FrontWindow : public WindowPort {
 public:
  FrontWindow(FrontEnd& owner, std::unique_ptr<WindowPort> inner, const WindowSpec& desc);
  ~FrontWindow() override;

  Surface surface() override;
  void present(std::span<const Rect> rects) override;
  void show() override;
  void hide() override;

  WindowPort* inner() const { return inner_.get(); }
  bool shown() const { return shown_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // The pause sign, over the middle of the window, or none.
  void set_sign(std::optional<CaptionOverlay> sign);
  // Darkens the form's picture under the captions (a pause).
  void set_dim(bool on);
  // Lasting lines (the best score, the hint on the results screen).
  void set_notes(std::vector<CaptionOverlay> notes);

 private:
  void refresh(Rect area);
  void compose(Rect area);
  bool fits(const Surface& s) const;
  bool overlaid() const;
  // Takes the form's picture apart from the window's, before an overlay.
  void keep_apart();
  // Drops that copy once nothing is over the picture any more.
  void rejoin();

  FrontEnd& owner_;
  std::unique_ptr<WindowPort> inner_;
  int width_, height_;
  bool shown_ = false;
  bool dim_ = false;
  std::vector<std::uint32_t> pixels_;  // the form's own picture, while overlaid
  std::optional<CaptionOverlay> sign_;
  std::vector<CaptionOverlay> notes_;
};

}  // namespace kv
