// The SDL back-end's account of activation: the game's own error window
// taking the focus and giving it back is a change of active window like any
// other, so the form's activation runs again when the focus returns.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/sdl/sdl_backend.h"

using namespace kv;

namespace {

class SdlFocus : public ::testing::Test {
 protected:
  void SetUp() override {
    // The dummy video driver lets SDL create windows without a display. drain() then discards the
    // events from showing the form, so the tests start from an empty queue.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    backend = std::make_unique<SdlBackend>();
    form = backend->create_window(WindowSpec{"form", 64, 48, true, nullptr});
    form->show();
    drain();
  }
  std::vector<InputEvent> drain() {
    std::vector<InputEvent> out;
    // Brings the backend up to the current time and then collects every event it reports.
    backend->wait_until(backend->now());
    for (InputEvent ev; backend->poll(ev);) out.push_back(ev);
    return out;
  }
  Uint32 window_titled(const std::string& title) {
    // SDL window IDs start at 1. Scanning up to 15 covers the few windows these tests create, and
    // 0 means no window has that title.
    for (Uint32 id = 1; id < 16; ++id)
      if (SDL_Window* w = SDL_GetWindowFromID(id); w && title == SDL_GetWindowTitle(w)) return id;
    return 0;
  }
  void focus(Uint32 id, bool gained) {
    // Pushes the focus change that a window manager would send into SDL's own queue, so the
    // backend reads it like a real one.
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = id;
    e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&e);
  }

  std::unique_ptr<SdlBackend> backend;
  std::unique_ptr<WindowPort> form;
};

TEST_F(SdlFocus, TheErrorWindowTakingTheFocusDeactivatesTheFormAndGivingItBackActivatesIt) {
  const Uint32 form_id = window_titled("form");
  ASSERT_NE(form_id, 0u);
  backend->show_error("navedestruida.gif: cannot open the file");
  drain();
  const Uint32 dialog_id = window_titled("Korvalen");
  ASSERT_NE(dialog_id, 0u);

  // Losing focus to the game's own dialog reports one Deactivate for the form, and the dialog
  // itself causes no events.
  focus(form_id, false);
  focus(dialog_id, true);
  auto events = drain();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, InputEvent::Kind::Deactivate);
  EXPECT_EQ(events[0].window, form.get());

  focus(dialog_id, false);
  focus(form_id, true);
  events = drain();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, InputEvent::Kind::Activate);
  EXPECT_EQ(events[0].window, form.get());
}

TEST_F(SdlFocus, AnotherProgramTakingTheFocusIsToldWhenItComesBack) {
  const Uint32 form_id = window_titled("form");
  // Losing focus with no game window gaining it reports nothing at first. Both the Deactivate and
  // the Activate come, in that order, when the focus returns.
  focus(form_id, false);
  EXPECT_TRUE(drain().empty());
  focus(form_id, true);
  const auto events = drain();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].kind, InputEvent::Kind::Deactivate);
  EXPECT_EQ(events[1].kind, InputEvent::Kind::Activate);
}

}  // namespace
