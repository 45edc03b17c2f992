// The browser back-end: one canvas shows whichever window is up, keys and
// gestures come from the page, sound goes through WebAudio, and the loop is
// one browser timer armed for the next due instant; nothing ever blocks.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/web/web_gamepad.h"

namespace kv {

class WebWindow;

class WebBackend : public Backend {
 public:
  WebBackend();
  ~WebBackend() override;
  WebBackend(const WebBackend&) = delete;
  WebBackend& operator=(const WebBackend&) = delete;

  Micros now() override;
  // The browser timer or the input that woke the loop has already waited.
  void wait_until(Micros) override {}
  bool poll(InputEvent& ev) override;
  // Input the loop has not taken yet.
  bool input_pending() const { return !input_.empty(); }
  std::unique_ptr<WindowPort> create_window(const WindowSpec& desc) override;
  std::unique_ptr<SoundPort> open_sound(const SoundFile& file, const std::string& name) override;
  void show_error(const std::string& text) override;
  void show_fatal(const std::string& text) override;
  bool painting() const override { return true; }

  // Hands the loop over to the browser: `instant` runs when input arrives or
  // when `next_due()` comes, and the page goes idle in between.
  void drive(std::function<void()> instant, std::function<Micros()> next_due);
  // Runs once, on the first key, click or tap; a key is then passed on too.
  void on_first_gesture(std::function<void()> start) { start_ = std::move(start); }
  // Puts a window on the canvas before its form is shown.
  void preview(WindowPort* window);

  // Takes over what a hidden tab does to the game (the front end pauses it);
  // without it the back-end's own clock stands still while hidden.
  void on_away(std::function<void(bool hidden)> away) { away_ = std::move(away); }
  // Holds (true) and lets out (false) every sound where it is.
  void pause_sound(bool paused);

  // Plays timed input instead of the player's, on a clock that stops at every
  // instant the headless one would, paced by the real one; no gesture needed.
  void play_script(std::deque<std::pair<Micros, InputEvent>> script);

  // From the page's event handlers. A key-down by its legacy code and its
  // place (KeyboardEvent.code); false when the game has no use for it.
  bool key_down(int key_code, std::string_view code);
  void key(int virtual_key);
  // A click or tap on the game: the start, or the front end's to use.
  void tap();
  void gesture();
  // A hidden tab cannot be played and its timers are throttled: the clock
  // stops until the tab shows again, so the game goes on where it was.
  void set_hidden(bool hidden);

  // From the windows.
  void shown(WebWindow* w);
  void hidden(WebWindow* w);
  void forget(WebWindow* w);
  bool on_canvas(const WebWindow* w) const { return current_ == w; }

 private:
  void arm();
  void wake();
  static void on_timer(void* self);
  bool reading_pads() const { return !scripted_ && pads_.any(); }

  double origin_ms_;
  bool scripted_ = false;
  std::deque<std::pair<Micros, InputEvent>> script_;
  Micros logical_ = 0;  // the scripted clock
  Micros target_ = 0;   // the instant the armed timer stands for
  std::deque<InputEvent> input_;
  std::vector<WebWindow*> windows_;  // shown ones, the latest last
  WebWindow* current_ = nullptr;
  std::function<void()> instant_;
  std::function<Micros()> next_due_;
  std::function<void()> start_;
  std::function<void(bool)> away_;
  long timer_ = 0;
  bool in_instant_ = false;
  bool hidden_ = false;
  bool sound_paused_ = false;
  double hidden_since_ms_ = -1;  // without `away_`: the real clock when the tab went hidden
  WebGamepads pads_;
};

}  // namespace kv
