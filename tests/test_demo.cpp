// Demos recorded in a real-time loop must replay to the same end on the
// simulator's virtual clock, however late the machine wakes the loop.
#include <gtest/gtest.h>

#include <deque>
#include <sstream>

#include "demo/demo_backend.h"
#include "demo/script.h"
#include "game_fixture.h"

namespace {

using kv::InputEvent;
using kv::Micros;

// A desktop whose clock runs on while the loop sleeps too long: every wake
// comes some milliseconds late (now and then tens of them), and keys arrive
// at their own moments, not at instants the loop chose.
class LateDesktop : public kv::HeadlessBackend {
 public:
  explicit LateDesktop(unsigned seed) : kv::HeadlessBackend(false), seed_(seed) {}

  void press(Micros at, InputEvent ev) { arriving_.emplace_back(at, ev); }

  Micros now() override { return real_; }
  void wait_until(Micros deadline) override {
    if (!arriving_.empty() && arriving_.front().first <= real_) return;
    Micros wake = deadline == kv::kNever ? deadline : deadline + lateness();
    if (!arriving_.empty()) wake = std::min(wake, arriving_.front().first);
    if (wake != kv::kNever) real_ = std::max(real_, wake);
  }
  bool poll(InputEvent& ev) override {
    if (arriving_.empty() || arriving_.front().first > real_) return false;
    ev = arriving_.front().second;
    arriving_.pop_front();
    return true;
  }

 protected:
  Micros lateness() {
    seed_ = seed_ * 1103515245u + 12345u;
    const unsigned r = (seed_ >> 16) % 100;
    return r < 5 ? 15'000 + r * 7'000 : r * 37;  // mostly under 4 ms, sometimes 15-43 ms
  }
  unsigned seed_;
  Micros real_ = 120'000;  // loading took a while before the loop began
  std::deque<std::pair<Micros, InputEvent>> arriving_;
};

struct Ending {
  long long segundos;
  int navex, navey, direccion, numerito;
  bool destruida, handed_over;
  bool operator==(const Ending&) const = default;
  friend std::ostream& operator<<(std::ostream& o, const Ending& e) {
    return o << "segundos " << e.segundos << " ship " << e.navex << "," << e.navey << " heading "
             << e.direccion << " lane " << e.numerito << (e.destruida ? " wrecked" : "")
             << (e.handed_over ? " handed over" : "");
  }
};

Ending ending_of(const Project1& p) {
  const Unit1& u = p.unit1;
  return {u.segundos, u.navex, u.navey, u.direccion, u.numerito, u.destruida, p.Form1 == nullptr};
}

TEST(Demo, RecordedLateLoopReplaysToTheSameEnd) {
  for (const unsigned seed : {1u, 7u, 42u}) {
    SCOPED_TRACE(seed);
    // Keys in bursts, some landing while the loop is behind.
    LateDesktop desk(seed);
    const int keys[] = {kUp, kLeft, kUp, kRight, kDown, kLeft, kUp, kRight, kUp, kLeft};
    Micros at = 300'000;
    for (int i = 0; i < 40; ++i) {
      at += 97'000 + (i % 5) * 211'000;
      desk.press(at, {InputEvent::Kind::Key, nullptr, keys[i % 10]});
    }
    std::ostringstream recorded;
    Ending live{};
    Micros end = 0;
    {
      demo::DemoBackend rec(desk, &recorded, {});
      Project1 p(rec);
      rec.watch(p.Application);
      p.Create();
      p.Application.Start();
      while (p.Form1 && rec.now() < 25'000'000) p.Application.ProcessInstant();
      live = ending_of(p);
      end = rec.now();
    }
    std::istringstream in(recorded.str());
    Game replay;
    for (const demo::ScriptEvent& ev : demo::parse_script(in).events) replay.key(ev.ms, ev.key);
    replay.run_to(end / 1000);
    EXPECT_EQ(ending_of(replay.project), live) << recorded.str();
  }
}

// A key that comes just after an instant the loop gave to the ticks is
// handed over at a later millisecond: written at the ticks' own, it would
// replay before them (the simulator hands input over first) and meet a
// heading timer that had not yet ticked.
TEST(Demo, KeyJustAfterTicksReplaysAfterThem) {
  class Punctual : public LateDesktop {
   public:
    Punctual() : LateDesktop(0) {}
    void wait_until(Micros deadline) override {
      if (!arriving_.empty() && arriving_.front().first <= real_) return;
      Micros wake = deadline;
      if (!arriving_.empty()) wake = std::min(wake, arriving_.front().first);
      if (wake != kv::kNever) real_ = std::max(real_, wake);
    }
  };
  Punctual desk;
  // Left at 100 ms; up just after the left heading's tick at 250 ms.
  desk.press(120'000 + 100'300, {InputEvent::Kind::Key, nullptr, kLeft});
  desk.press(120'000 + 250'300, {InputEvent::Kind::Key, nullptr, kUp});
  std::ostringstream recorded;
  Ending live{};
  {
    demo::DemoBackend rec(desk, &recorded, {});
    Project1 p(rec);
    rec.watch(p.Application);
    p.Create();
    p.Application.Start();
    while (rec.now() < 1'000'000) p.Application.ProcessInstant();
    live = ending_of(p);
  }
  std::istringstream in(recorded.str());
  Game replay;
  for (const demo::ScriptEvent& ev : demo::parse_script(in).events) replay.key(ev.ms, ev.key);
  replay.run_to(1000);
  EXPECT_EQ(ending_of(replay.project), live) << recorded.str();
}

TEST(Demo, ClockNeverPassesTheInstantAskedFor) {
  LateDesktop desk(3);
  desk.press(125'500, {InputEvent::Kind::Key, nullptr, kUp});
  std::ostringstream out;
  demo::DemoBackend rec(desk, &out, {});
  EXPECT_EQ(rec.now(), 0);
  rec.wait_until(10'000);
  EXPECT_EQ(rec.now(), 5'000);  // woken by the key, on a whole millisecond
  InputEvent ev;
  ASSERT_TRUE(rec.poll(ev));
  for (Micros due = 20'000; due <= 2'000'000; due += 10'000) {
    rec.wait_until(due);
    ASSERT_LE(rec.now(), due);
    ASSERT_EQ(rec.now() % 1000, 0);
  }
  EXPECT_EQ(out.str(), "5 up\n");
}

TEST(Demo, PlaysScriptAtItsInstantsAndIgnoresTheKeyboard) {
  LateDesktop desk(5);
  desk.press(130'000, {InputEvent::Kind::Key, nullptr, kDown});  // the player's own key
  desk.press(400'000, {InputEvent::Kind::Close, nullptr, 0});
  std::istringstream script("12 left\n12 up\n100 activate\n");
  demo::DemoBackend play(desk, nullptr, demo::parse_script(script).events);
  std::vector<std::pair<Micros, InputEvent::Kind>> got;
  for (int i = 0; i < 50 && got.size() < 5; ++i) {
    play.wait_until(1'000'000);
    for (InputEvent ev; play.poll(ev);) got.emplace_back(play.now(), ev.kind);
  }
  using K = InputEvent::Kind;
  const std::vector<std::pair<Micros, K>> want{{12'000, K::Key},
                                               {12'000, K::Key},
                                               {100'000, K::Deactivate},
                                               {100'000, K::Activate},
                                               {280'000, K::Close}};
  EXPECT_EQ(got, want);
}

}  // namespace
