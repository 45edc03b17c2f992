// Real windows on the desktop through SDL2, painted by our own software painter
// and presented through the window surface (never an OpenGL context).
#pragma once

#include <functional>
#include <memory>

#include "platform/backend.h"

namespace kv {

// How the windows are shown; the picture itself is always painted alike.
struct Presentation {
  int scale = 0;  // every pixel shown this many times across and down; 0: from the display
  bool fullscreen = false;
};

class SdlBackend : public Backend {
 public:
  // Throws EPlatformError when no display can be opened.
  explicit SdlBackend(Presentation how = {});
  ~SdlBackend() override;

  Micros now() override;
  void wait_until(Micros deadline) override;
  bool poll(InputEvent& ev) override;
  std::unique_ptr<WindowPort> create_window(const WindowSpec& desc) override;
  std::unique_ptr<SoundPort> open_sound(const SoundFile& file, const std::string& name) override;
  void show_error(const std::string& text) override;
  void show_fatal(const std::string& text) override;
  bool painting() const override { return true; }
  // Holds every sound where it is (true) or lets it go on (false).
  void pause_sound(bool paused);
  // Switches the sound off or on again, for this run.
  void toggle_mute();
  // Typed text (InputEvent::Text, in the keyboard's layout and case) on or
  // off; off from the start.
  void text_input(bool on);
  // Called as soon as the keyboard focus leaves the program's windows.
  void on_focus_left(std::function<void()> fn);
  // False on SDL's offscreen and dummy drivers, where windows show nothing.
  bool shows_anything() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// The folder the program was started from, in UTF-8 with a trailing
// separator; empty when the system does not tell.
std::string program_folder();

// Tells on standard error, and in a message box where a display exists.
void report_fatal_without_backend(const std::string& text);

}  // namespace kv
