// A window of the browser back-end: an offscreen buffer that is copied onto
// the page's canvas while it is the one showing.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/backend.h"

namespace kv {

class WebBackend;

class WebWindow : public WindowPort {
 public:
  WebWindow(WebBackend& backend, const WindowSpec& desc);
  ~WebWindow() override;
  Surface surface() override;
  void present(std::span<const Rect> rects) override;
  void show() override;
  void hide() override;

  // Puts the whole buffer on the canvas, sized to it.
  void put_all();

 private:
  WebBackend& backend_;
  WindowSpec desc_;
  std::vector<std::uint32_t> pixels_;
};

}  // namespace kv
