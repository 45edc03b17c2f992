#include "platform/sdl/sdl_backend.h"

#include <SDL2/SDL.h>
#ifndef _WIN32
#include <signal.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <thread>
#include <vector>

#include "platform/errors.h"
#include "platform/keys.h"
#include "platform/scaling.h"
#include "platform/sdl/display_connection.h"
#include "platform/sdl/display_names.h"
#include "platform/sdl/held_keys.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_dialog.h"
#include "platform/sdl/sdl_gamepad.h"
#include "platform/sdl/sdl_window.h"

namespace kv {

namespace {

#ifdef _WIN32
// Windows sends a windowed program no hang-up.
void close_on_hang_up() {}
#else
// Closing the terminal sends SIGHUP. It closes the game as SIGTERM does, which
// SDL turns into a quit that the loop answers with an orderly close; kill()
// is one of the few calls a signal handler may make.
void hang_up_as_terminate(int) {
  ::kill(::getpid(), SIGTERM);
}

void close_on_hang_up() {
  struct sigaction old {};
  if (::sigaction(SIGHUP, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) return;  // nohup
  struct sigaction sa {};
  sa.sa_handler = hang_up_as_terminate;
  sigemptyset(&sa.sa_mask);
  ::sigaction(SIGHUP, &sa, nullptr);
}
#endif

int virtual_key(SDL_Keycode k) {
  switch (k) {
    case SDLK_LEFT:
      return VK_LEFT;
    case SDLK_UP:
      return VK_UP;
    case SDLK_RIGHT:
      return VK_RIGHT;
    case SDLK_DOWN:
      return VK_DOWN;
    case SDLK_BACKSPACE:
      return VK_BACK;
    case SDLK_TAB:
      return VK_TAB;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return VK_RETURN;
    case SDLK_ESCAPE:
      return VK_ESCAPE;
    case SDLK_PAUSE:
      return VK_PAUSE;
    case SDLK_SPACE:
      return VK_SPACE;
    case SDLK_PAGEUP:
      return VK_PRIOR;
    case SDLK_PAGEDOWN:
      return VK_NEXT;
    case SDLK_END:
      return VK_END;
    case SDLK_HOME:
      return VK_HOME;
    case SDLK_INSERT:
      return VK_INSERT;
    case SDLK_DELETE:
      return VK_DELETE;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
      return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
      return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT:
      return VK_MENU;
    default:
      break;
  }
  if (k >= SDLK_a && k <= SDLK_z) return 'A' + (k - SDLK_a);
  if (k >= SDLK_0 && k <= SDLK_9) return '0' + (k - SDLK_0);
  if (k >= SDLK_F1 && k <= SDLK_F12) return VK_F1 + (k - SDLK_F1);
  return 0;
}

// W, A, S and D steer like the arrows wherever those keys sit on the player's
// keyboard (Z, Q, S, D on AZERTY): by their place, not their letter.
int steering_key(SDL_Scancode sc) {
  switch (sc) {
    case SDL_SCANCODE_W:
      return VK_UP;
    case SDL_SCANCODE_A:
      return VK_LEFT;
    case SDL_SCANCODE_S:
      return VK_DOWN;
    case SDL_SCANCODE_D:
      return VK_RIGHT;
    default:
      return 0;
  }
}

// Typed text's characters; a byte that starts none is skipped.
std::vector<char32_t> utf8_code_points(const char* s) {
  std::vector<char32_t> out;
  for (const auto* p = reinterpret_cast<const unsigned char*>(s); *p;) {
    const int extra = *p >= 0xF0 ? 3 : *p >= 0xE0 ? 2 : *p >= 0xC0 ? 1 : *p >= 0x80 ? -1 : 0;
    if (extra < 0) {
      ++p;
      continue;
    }
    char32_t cp = extra ? *p & (0x3F >> extra) : *p;
    ++p;
    int i = 0;
    for (; i < extra && (*p & 0xC0) == 0x80; ++i, ++p) cp = (cp << 6) | (*p & 0x3F);
    if (i == extra) out.push_back(cp);
  }
  return out;
}

// As the desktop entry's StartupWMClass says.
constexpr const char* kWindowClass = "korvalen";

bool display_is_real() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::string(driver) != "dummy" && std::string(driver) != "offscreen";
}

// F11 and Alt+Enter switch fullscreen; the game never sees them.
bool fullscreen_key(const SDL_Keysym& k) {
  return k.sym == SDLK_F11 ||
         ((k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER) && (k.mod & KMOD_ALT));
}

}  // namespace

struct SdlBackend::Impl {
  class Window : public SdlWindow {
   public:
    Window(Impl& impl, const WindowSpec& desc, WindowLook look)
        : SdlWindow(desc, 0, look), impl_(impl) {
      impl_.windows.push_back(this);
    }
    ~Window() override {
      std::erase(impl_.windows, this);
      if (impl_.focus_lost == this) impl_.focus_lost = nullptr;
    }
    // Each of these talks to the display, which may queue its events.
    void present(std::span<const Rect> rects) override {
      SdlWindow::present(rects);
      impl_.display_quiet = false;
    }
    void show() override {
      // A window made before the player last switched fullscreen shows
      // as the player left the others, not as it was made.
      set_fullscreen(impl_.how.fullscreen);
      SdlWindow::show();
      impl_.display_quiet = false;
      // What waits for a first frame opens at the next wait, once the X
      // server has had the frame to itself.
      impl_.settle_due = true;
    }
    void hide() override {
      SdlWindow::hide();
      impl_.display_quiet = false;
    }

   private:
    Impl& impl_;
  };

  Window* window(Uint32 id) {
    for (Window* w : windows)
      if (w->id() == id) return w;
    return nullptr;
  }

  void translate(const SDL_Event& e);
  WindowLook look_for(const WindowSpec& desc);
  void settle();

  Presentation how;
  bool look_chosen = false;
  bool resizable = false;
  std::chrono::steady_clock::time_point epoch = std::chrono::steady_clock::now();
  std::vector<Window*> windows;
  std::deque<InputEvent> pending;
  HeldKeys held;
  std::unique_ptr<SdlDialog> dialog;
  std::unique_ptr<SdlAudio> audio;
  bool muted = false;                 // M, for this run
  std::unique_ptr<SdlGamepads> pads;  // from the first frame on
  bool settle_due = false;            // a window has shown since the last settle()
  std::function<void()> focus_left;
  Window* focus_lost = nullptr;
  int x_fd = -1;  // the display connection, to sleep on
  // True while nothing can have come from the display since it was last
  // asked: the last sleep ran out with no input and nothing was drawn since.
  // Most instants (the 10 ms lane pick) then cost no trip through SDL at all.
  bool display_quiet = false;
};

void SdlBackend::Impl::translate(const SDL_Event& e) {
  if (dialog) {
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED &&
        e.window.windowID == dialog->id()) {
      // The error window counts as any other window: the form it took the
      // focus from is inactive, and its activation runs when it gets it back.
      if (focus_lost) pending.push_back({InputEvent::Kind::Deactivate, focus_lost, 0});
      focus_lost = nullptr;
      return;
    }
    bool closed = false;
    if (dialog->handle(e, closed)) {
      if (closed) dialog.reset();
      return;
    }
  }
  using K = InputEvent::Kind;
  switch (e.type) {
    case SDL_QUIT:
      pending.push_back({K::Quit, nullptr, 0});
      break;
    case SDL_KEYUP:
      held.up(e.key, window(e.key.windowID) != nullptr);
      break;
    case SDL_KEYDOWN: {
      const bool repeat = held.down(e.key);
      if (fullscreen_key(e.key.keysym)) {
        if (Window* w = window(e.key.windowID); w && !e.key.repeat)
          how.fullscreen = w->set_fullscreen(!w->fullscreen());
        break;
      }
      int vk = steering_key(e.key.keysym.scancode);
      if (!vk) vk = virtual_key(e.key.keysym.sym);
      if (vk)
        if (Window* w = window(e.key.windowID)) pending.push_back({K::Key, w, vk, repeat});
      break;
    }
    case SDL_TEXTINPUT:
      if (Window* w = window(e.text.windowID))
        for (const char32_t cp : utf8_code_points(e.text.text))
          pending.push_back({K::Text, w, static_cast<int>(cp)});
      break;
    case SDL_WINDOWEVENT: {
      Window* w = window(e.window.windowID);
      if (!w) break;
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          pending.push_back({K::Close, w, 0});
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          w->present_all();
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          w->resized();
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // The form is told when the focus lands again: on the error
          // window, or here when it comes back from another program.
          focus_lost = w;
          // SDL already knows where the focus went: nowhere of ours.
          if (focus_left && SDL_GetKeyboardFocus() == nullptr) focus_left();
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          if (focus_lost) pending.push_back({K::Deactivate, focus_lost, 0});
          focus_lost = nullptr;
          pending.push_back({K::Activate, w, 0});
          break;
        default:
          break;
      }
      break;
    }
    default:
      if (std::vector<int> keys; pads && pads->handle(e, keys))
        for (int vk : keys) pending.push_back({K::Key, nullptr, vk});
      break;
  }
}

WindowLook SdlBackend::Impl::look_for(const WindowSpec& desc) {
  if (!look_chosen) {
    // Chosen once, from the first window, so every window shares it. A
    // window shown as it always was keeps its fixed size; once scaling or
    // fullscreen is in play it may take any size, the picture letterboxed.
    resizable = how.scale != 0 || how.fullscreen;
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
    // A window larger than the screen opens partly off it, its title bar
    // out of reach.
    const int fits = fitting_scale(desc.client_width, desc.client_height, usable.w, usable.h);
    if (how.scale > fits && usable.w > 0) {
      std::cerr << "korvalen: scale " << how.scale << " does not fit the screen (" << usable.w
                << "x" << usable.h << "); using " << fits << '\n';
      how.scale = fits;
    }
    if (how.scale == 0) {
      float dpi = 0;
      if (SDL_GetDisplayDPI(0, &dpi, nullptr, nullptr) != 0) dpi = 0;
      how.scale = start_scale(desc.client_width, desc.client_height, usable.w, usable.h, dpi);
      resizable = how.scale > 1;
    }
    look_chosen = true;
  }
  return WindowLook{how.scale, resizable, how.fullscreen};
}

SdlBackend::SdlBackend(Presentation how) : impl_(std::make_unique<Impl>()) {
  impl_->how = how;
  // The plain window-surface path: an OpenGL context would cost several
  // times the CPU and memory of the whole game.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
#ifndef _WIN32
  // The window's class names the desktop entry's StartupWMClass, so a dock
  // shows the window under the launcher's icon, whatever the program file is
  // called; a player's own setting is kept.
  ::setenv("SDL_VIDEO_X11_WMCLASS", kWindowClass, 0);
  ::setenv("SDL_VIDEO_WAYLAND_WMCLASS", kWindowClass, 0);
#endif
  skip_hopeless_wayland();
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    const std::string why = SDL_GetError();
    SDL_Quit();
    throw EPlatformError(no_display_text() + " (" + why + ")");
  }
  close_on_hang_up();

  // Audio hot-plug events come from SDL's own threads and wake the waiting
  // loop through a message to a window that may be gone by then, which Xlib
  // punishes by ending the process. The game has no use for them.
  SDL_EventState(SDL_AUDIODEVICEADDED, SDL_IGNORE);
  SDL_EventState(SDL_AUDIODEVICEREMOVED, SDL_IGNORE);
  // SDL starts with typed text on; the game wants it only for a name.
  SDL_StopTextInput();
}

SdlBackend::~SdlBackend() {
  impl_->dialog.reset();
  impl_->audio.reset();
  impl_->pads.reset();
  SDL_Quit();
}

Micros SdlBackend::now() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                               impl_->epoch)
      .count();
}

// Controllers and sound wait for the first frame: each costs milliseconds
// that a player would otherwise spend looking at nothing. Every show comes
// here, so another game's forms open their theme as its field shows.
void SdlBackend::Impl::settle() {
  if (!pads) pads = std::make_unique<SdlGamepads>();
  if (audio) audio->settle();
}

void SdlBackend::wait_until(Micros deadline) {
  if (impl_->settle_due) {
    impl_->settle_due = false;
    impl_->settle();
  }
  for (;;) {
    if (!impl_->pending.empty()) return;
    if (impl_->audio) impl_->audio->rest_if_quiet();
    // Controllers are read in the pump and do not wake the display
    // connection, so with one plugged in every nap ends in a pump.
    const bool pads = impl_->pads && impl_->pads->any();
    if (!impl_->display_quiet || pads) SDL_PumpEvents();
    impl_->display_quiet = false;
    if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return;
    const Micros left = deadline == kNever ? kNever : deadline - now();
    if (left <= 0) return;
    if (impl_->x_fd >= 0) {
      // Sleep on the display connection ourselves, to the microsecond. SDL's
      // own wait wakes itself through a message to one of our windows on a
      // second connection; when that window is destroyed first (closing at
      // once, the hand-over) Xlib ends the process. Naps are capped so that a
      // quit pushed by a signal handler is seen soon.
      const Micros nap = std::min<Micros>(left, pads ? 10'000 : 250'000);
      if (!wait_for_display(impl_->x_fd, nap)) {
        impl_->display_quiet = true;
        if (nap == left) return;
      }
      continue;
    }
    if (left >= 1000) {
      // Sleeps in the windowing system until input or the timeout; on
      // Windows a wait on the thread's message queue.
      const int ms = left == kNever ? -1 : static_cast<int>(std::min<Micros>(left / 1000, 1 << 30));
      if (ms < 0)
        SDL_WaitEvent(nullptr);
      else
        SDL_WaitEventTimeout(nullptr, ms);
      continue;
    }
    // Less than a millisecond: sleep the rest precisely rather than wake late.
    std::this_thread::sleep_for(std::chrono::microseconds(left));
    return;
  }
}

bool SdlBackend::poll(InputEvent& ev) {
  // wait_until has just pumped the display; taking what it queued is enough.
  SDL_Event e;
  while (impl_->pending.empty() &&
         SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
    impl_->translate(e);
  if (impl_->pending.empty()) return false;
  ev = impl_->pending.front();
  impl_->pending.pop_front();
  return true;
}

std::unique_ptr<WindowPort> SdlBackend::create_window(const WindowSpec& desc) {
  auto w = std::make_unique<Impl::Window>(*impl_, desc, impl_->look_for(desc));
  if (impl_->x_fd < 0) impl_->x_fd = display_connection(w->sdl());
  return w;
}

std::unique_ptr<SoundPort> SdlBackend::open_sound(const SoundFile& file, const std::string& name) {
  if (!impl_->audio) {
    impl_->audio = std::make_unique<SdlAudio>();
    impl_->audio->mute(impl_->muted);
  }
  return impl_->audio->open(file, name);
}

void SdlBackend::pause_sound(bool paused) {
  if (impl_->audio) impl_->audio->pause(paused);
}

void SdlBackend::text_input(bool on) {
  if (on)
    SDL_StartTextInput();
  else
    SDL_StopTextInput();
}

void SdlBackend::toggle_mute() {
  impl_->muted = !impl_->muted;
  if (impl_->audio) impl_->audio->mute(impl_->muted);
}

void SdlBackend::on_focus_left(std::function<void()> fn) {
  impl_->focus_left = std::move(fn);
}

void SdlBackend::show_error(const std::string& text) {
  impl_->display_quiet = false;
  try {
    if (impl_->dialog)
      impl_->dialog->repeat(text);
    else
      impl_->dialog = std::make_unique<SdlDialog>(text);
  } catch (const std::exception& e) {
    std::cerr << "korvalen: " << text << " (" << e.what() << ")\n";
  }
}

bool SdlBackend::shows_anything() const {
  return display_is_real();
}

void SdlBackend::show_fatal(const std::string& text) {
  std::cerr << "korvalen: " << text << '\n';
  if (!display_is_real()) return;
  try {
    impl_->dialog = std::make_unique<SdlDialog>(text);
    SDL_Event e;
    while (impl_->dialog) {
      wait_until(kNever);
      while (impl_->dialog && SDL_PollEvent(&e)) {
        bool closed = false;
        if (e.type == SDL_QUIT || (impl_->dialog->handle(e, closed) && closed))
          impl_->dialog.reset();
      }
    }
  } catch (const std::exception&) {
  }
}

std::string program_folder() {
  char* base = SDL_GetBasePath();
  if (!base) return {};
  std::string out(base);
  SDL_free(base);
  return out;
}

void report_fatal_without_backend(const std::string& text) {
  std::cerr << "korvalen: " << text << '\n';
}

}  // namespace kv
