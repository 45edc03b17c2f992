#include "platform/web/web_backend.h"

#include <emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string_view>

#include "platform/keys.h"
#include "platform/web/web_page.h"
#include "platform/web/web_sound.h"
#include "platform/web/web_window.h"

namespace kv {

namespace {

// How often connected game controllers are read, as on the desktop.
constexpr double kPadPeriodMs = 10;

// The page's key codes are the desktop's virtual-key codes for every key the
// desktop passes on, and for Pause, which the front end keeps for itself.
int virtual_key(int code) {
  if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')) return code;
  if (code >= VK_F1 && code <= VK_F12) return code;
  switch (code) {
    case VK_BACK:
    case VK_TAB:
    case VK_RETURN:
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_PAUSE:
    case VK_ESCAPE:
    case VK_INSERT:
    case VK_DELETE:
      return code;
    default:
      return code >= VK_SPACE && code <= VK_DOWN ? code : 0;
  }
}

// Keys the page would otherwise act on itself: scrolling, moving the focus.
bool page_would_use(int code) {
  return code == VK_TAB || (code >= VK_SPACE && code <= VK_DOWN);
}

// WASD steer as the arrows do, by their place on the keyboard as on the
// desktop (Z, Q, S, D on AZERTY); `code` names that place.
int arrow_at(std::string_view code) {
  if (code == "KeyW") return VK_UP;
  if (code == "KeyA") return VK_LEFT;
  if (code == "KeyS") return VK_DOWN;
  if (code == "KeyD") return VK_RIGHT;
  return 0;
}

EM_BOOL on_key(int, const EmscriptenKeyboardEvent* e, void* self) {
  const int code = static_cast<int>(e->keyCode);
  // Alt+Enter belongs to the page (fullscreen), as on the desktop to the window manager.
  if (e->altKey && code == VK_RETURN) return EM_FALSE;
  const bool known = static_cast<WebBackend*>(self)->key_down(code, e->code);
  return known && page_would_use(code) && !e->ctrlKey && !e->metaKey;
}

EM_BOOL on_visibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
  static_cast<WebBackend*>(self)->set_hidden(e->hidden);
  return EM_FALSE;
}

}  // namespace

WebBackend::WebBackend()
    : origin_ms_(emscripten_get_now()), pads_([this] {
        // A controller just plugged in is read from now on.
        if (!in_instant_) arm();
      }) {
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, on_key);
  emscripten_set_visibilitychange_callback(this, EM_FALSE, on_visibility);
}

WebBackend::~WebBackend() {
  if (timer_) emscripten_clear_timeout(timer_);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
}

Micros WebBackend::now() {
  if (scripted_) return logical_;
  const double real = hidden_since_ms_ >= 0 ? hidden_since_ms_ : emscripten_get_now();
  return std::llround((real - origin_ms_) * 1000.0);
}

bool WebBackend::poll(InputEvent& ev) {
  if (input_.empty()) return false;
  ev = input_.front();
  input_.pop_front();
  return true;
}

std::unique_ptr<WindowPort> WebBackend::create_window(const WindowSpec& desc) {
  return std::make_unique<WebWindow>(*this, desc);
}

std::unique_ptr<SoundPort> WebBackend::open_sound(const SoundFile& file, const std::string& name) {
  return std::make_unique<WebSound>(file, name);
}

void WebBackend::show_error(const std::string& text) {
  page::show_error(text);
}

void WebBackend::show_fatal(const std::string& text) {
  std::cerr << "korvalen: " << text << std::endl;
  page::show_error(text);
}

void WebBackend::drive(std::function<void()> instant, std::function<Micros()> next_due) {
  instant_ = std::move(instant);
  next_due_ = std::move(next_due);
  arm();
}

void WebBackend::preview(WindowPort* window) {
  current_ = static_cast<WebWindow*>(window);
  current_->put_all();
}

void WebBackend::play_script(std::deque<std::pair<Micros, InputEvent>> script) {
  scripted_ = true;
  script_ = std::move(script);
  start_ = nullptr;
  origin_ms_ = emscripten_get_now();
}

bool WebBackend::key_down(int key_code, std::string_view code) {
  int vk = arrow_at(code);
  if (!vk) vk = virtual_key(key_code);
  if (vk) key(vk);
  return vk != 0;
}

void WebBackend::key(int virtual_key) {
  if (scripted_ || hidden_) return;
  // The key that starts the game is also its first: it reaches the game at
  // the first instant, as one pressed then would.
  if (start_) gesture();
  input_.push_back({InputEvent::Kind::Key, nullptr, virtual_key});
  wake();
}

void WebBackend::tap() {
  const bool starting = static_cast<bool>(start_);
  gesture();
  // Where the game is still, a tap only starts it.
  if (starting || scripted_ || hidden_) return;
  input_.push_back({InputEvent::Kind::Key, nullptr, VK_LBUTTON});
  wake();
}

void WebBackend::gesture() {
  if (!sound_paused_) page::resume_audio();
  if (!start_) return;
  auto start = std::move(start_);
  start_ = nullptr;
  start();
}

void WebBackend::shown(WebWindow* w) {
  std::erase(windows_, w);
  windows_.push_back(w);
  current_ = w;
  w->put_all();
}

void WebBackend::hidden(WebWindow* w) {
  forget(w);
  if (current_) current_->put_all();
}

void WebBackend::forget(WebWindow* w) {
  std::erase(windows_, w);
  if (current_ == w) current_ = windows_.empty() ? nullptr : windows_.back();
}

void WebBackend::pause_sound(bool paused) {
  sound_paused_ = paused;
  if (paused)
    page::suspend_audio();
  else if (!start_)
    page::resume_audio();
}

void WebBackend::set_hidden(bool hidden) {
  if (hidden == hidden_) return;
  hidden_ = hidden;
  if (away_) {
    away_(hidden);
  } else if (hidden) {
    hidden_since_ms_ = emscripten_get_now();
    page::suspend_audio();
  } else {
    origin_ms_ += emscripten_get_now() - hidden_since_ms_;
    hidden_since_ms_ = -1;
    if (!start_) page::resume_audio();
  }
  arm();
}

void WebBackend::arm() {
  if (timer_) emscripten_clear_timeout(timer_);
  timer_ = 0;
  if (hidden_ || (!next_due_ && !reading_pads())) return;
  Micros due = next_due_ ? next_due_() : kNever;
  if (scripted_ && !script_.empty()) due = std::min(due, script_.front().first);
  target_ = due;
  double ms = kPadPeriodMs;
  if (due != kNever) {
    // Browser timers count whole milliseconds and never fire early.
    const double late_ms = emscripten_get_now() - origin_ms_ - static_cast<double>(due) / 1000.0;
    ms = std::max(0.0, std::ceil(-late_ms));
    if (reading_pads()) ms = std::min(ms, kPadPeriodMs);
  } else if (!reading_pads()) {
    return;  // nothing is due and nothing needs looking at: the page sleeps
  }
  timer_ = emscripten_set_timeout(on_timer, ms, this);
}

void WebBackend::on_timer(void* self) {
  auto* b = static_cast<WebBackend*>(self);
  b->timer_ = 0;
  if (b->scripted_) {
    b->logical_ = std::max(b->logical_, b->target_);
    while (!b->script_.empty() && b->script_.front().first <= b->logical_) {
      b->input_.push_back(b->script_.front().second);
      b->script_.pop_front();
    }
    b->wake();
    return;
  }
  std::vector<int> keys;
  if (b->reading_pads()) b->pads_.read(keys);
  // Each press wakes the loop (or starts the game) as a key would.
  for (int vk : keys) b->key(vk);
  if (!keys.empty()) return;
  if (b->target_ != kNever && b->now() >= b->target_)
    b->wake();
  else
    b->arm();
}

void WebBackend::wake() {
  if (!instant_ || in_instant_) return;
  in_instant_ = true;
  instant_();
  in_instant_ = false;
  arm();
}

}  // namespace kv
