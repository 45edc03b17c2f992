/*
 * Keeps a window's client area as a buffer of one 32-bit pixel each, whose row pitch is the client
 * width. It copies to the canvas only while the back-end says this window is on it. Showing,
 * hiding and destroying are reported to the back-end, which picks the window on the canvas and
 * calls `put_all`.
 */
#include "platform/web/web_window.h"

#include "platform/web/web_backend.h"
#include "platform/web/web_page.h"

namespace kv {

WebWindow::WebWindow(WebBackend& backend, const WindowSpec& desc)
    : backend_(backend),
      desc_(desc),
      pixels_(static_cast<std::size_t>(desc.client_width) * desc.client_height) {}

WebWindow::~WebWindow() {
  // The back-end keeps no pointer to a destroyed window and moves the canvas to the latest shown
  // one.
  backend_.forget(this);
}

Surface WebWindow::surface() {
  return {pixels_.data(), desc_.client_width, desc_.client_height, desc_.client_width};
}

void WebWindow::present(std::span<const Rect> rects) {
  // A window not on the canvas draws only into its buffer; `put_all` copies the whole buffer once
  // it is shown.
  if (!backend_.on_canvas(this)) return;
  const Rect all = surface().bounds();
  for (const Rect& r : rects) {
    // Rectangles are clipped to the client area, so one reaching past an edge sends only its part
    // inside.
    const Rect c = r.intersect(all);
    if (c.empty()) continue;
    page::put_pixels(pixels_.data(), desc_.client_width, c.left, c.top, c.width(), c.height());
  }
}

void WebWindow::show() {
  backend_.shown(this);
}

void WebWindow::hide() {
  backend_.hidden(this);
}

void WebWindow::put_all() {
  page::show_window(desc_.client_width, desc_.client_height, desc_.caption);
  page::put_pixels(pixels_.data(), desc_.client_width, 0, 0, desc_.client_width,
                   desc_.client_height);
}

}  // namespace kv
