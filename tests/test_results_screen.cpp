// The results screen: what it shows, the credit scroll and its activations.
#include <gtest/gtest.h>

#include "game_fixture.h"
#include "platform/resources.h"

using namespace kv;

namespace {

// Milliseconds of game time by which a game with no input has reached the results screen; the
// scroll timings below are offsets from this instant.
constexpr long long kHandOver = 4600;  // an idle game

class Results : public ::testing::Test {
 protected:
  // Each Results test therefore starts with the results screen already shown and its scroll timer
  // running from the hand-over.
  void SetUp() override { game.run_to(kHandOver); }
  // Both events carry the same timestamp and go to the results window's port. inject takes
  // microseconds, so ms is multiplied by 1000; for example, 4700 ms becomes 4700000.
  void reactivate(long long ms) {
    game.backend.inject(ms * 1000, {InputEvent::Kind::Deactivate, game.form2()->Port(), 0});
    game.backend.inject(ms * 1000, {InputEvent::Kind::Activate, game.form2()->Port(), 0});
  }
  Game game{true};
};

TEST_F(Results, AnEmptyRankShrinksToASliverAndLeavesTheTitleWhole) {
  TForm2& r = *game.form2();
  // An empty rank caption is the case under test, so the sizes below are those of a label with no
  // text.
  ASSERT_EQ(r.Label8->Caption(), "");  // the game ended before the first rank
  const Rect b = r.Label8->BoundsRect();
  EXPECT_EQ(b.right - b.left, 5);
  EXPECT_EQ(b.bottom - b.top, 13);
  // Right of the sliver, every pixel of the title picture is on the screen.
  const RgbaImage& title = embedded_picture("title")->frames.front().image;
  int shown = 0;
  for (int y = 72; y < 86; ++y)
    for (int x = b.right; x < 614; ++x) {
      // The title picture is drawn with its corner at screen (248, 56), so screen point (300, 72)
      // reads picture pixel (52, 16).
      const std::uint32_t p = title.at(x - 248, y - 56);
      // Fully transparent picture pixels show whatever lies beneath, so only visible ones are
      // compared, and only on their RGB bits.
      if ((p >> 24) == 0) continue;
      EXPECT_EQ(r.GetSurface().at(x, y) & 0xFFFFFF, p & 0xFFFFFF) << x << "," << y;
      ++shown;
    }
  // This keeps the loop from passing without a test if the region held no visible title pixel at
  // all.
  EXPECT_GT(shown, 100);
}

// The large pictures show whole things: art that runs into a border ends in a
// straight cut edge on the screen.
TEST(FormPictures, LargeArtworkStaysInsideItsFrame) {
  // An opaque pixel on any outer row or column would mean the art reaches the edge and gets cut
  // off on screen, so each picture must have none.
  for (const char* name : {"title", "pilot", "planet1", "planet2"}) {
    const RgbaImage& p = embedded_picture(name)->frames.front().image;
    int on_border = 0;
    for (int x = 0; x < p.width; ++x)
      on_border += (p.at(x, 0) >> 24) != 0 || (p.at(x, p.height - 1) >> 24) != 0;
    for (int y = 0; y < p.height; ++y)
      on_border += (p.at(0, y) >> 24) != 0 || (p.at(p.width - 1, y) >> 24) != 0;
    EXPECT_EQ(on_border, 0) << name;
  }
}

TEST_F(Results, ShowsGameOverThePointsAndTheFixedWindow) {
  TForm2& r = *game.form2();
  EXPECT_EQ(r.ClientWidth(), 677);
  EXPECT_EQ(r.ClientHeight(), 453);
  EXPECT_EQ(r.Caption(), "     KORVALEN BY MIRTOSKA SOFTWARE");
  // Counts pure lime pixels inside a label's bounds. The x range is clamped to the 677-pixel
  // client width because a label can lie partly outside the window, as the scrolling Label4 does
  // with a negative Left.
  auto lime_in = [&](const char* name) {
    const Rect b = r.Component<TLabel>(name)->BoundsRect();
    int n = 0;
    for (int y = b.top; y < b.bottom; ++y)
      for (int x = std::max(0, b.left); x < std::min(677, b.right); ++x)
        n += (r.GetSurface().at(x, y) & 0xFFFFFF) == 0x00FF00;
    return n;
  };
  EXPECT_GT(lime_in("Label1"), 200);  // GAME OVER, large
  EXPECT_GT(lime_in("Label3"), 5);    // the points
  // The idle game scored 4 points by the hand-over at 4600 ms.
  EXPECT_EQ(r.Label3->Caption(), "4");
  EXPECT_EQ(r.Component<TLabel>("Label9")->Caption(), "Piloto por Telmadi");
}

TEST_F(Results, CreditLineScrollsOnePixelPerTickAndStopsAt400) {
  TForm2& r = *game.form2();
  game.run_to(kHandOver + 10);
  // The line moves one pixel every 10 ms from -200: one tick gives -199, 100 ticks by +1000 give
  // -100, and 600 ticks by +6000 give 400, where Timer1 is switched off.
  EXPECT_EQ(r.Label4->Left(), -199);
  game.run_to(kHandOver + 1000);
  EXPECT_EQ(r.Label4->Left(), -100);
  game.run_to(kHandOver + 6000);
  EXPECT_EQ(r.Label4->Left(), 400);
  EXPECT_FALSE(r.Timer1->Enabled());
  game.run_to(kHandOver + 9000);
  EXPECT_EQ(r.Label4->Left(), 400);
}

// Only equality with 400 stops the line, so once started again it runs away.
TEST_F(Results, ActivatedAgainAfterItStoppedTheLineLeavesTheWindow) {
  TForm2& r = *game.form2();
  // Reactivation turns Timer1 on again while Left is already 400. The first tick makes it 401,
  // which never equals 400 again; 300 more ticks up to +10000 carry it to 700.
  game.run_to(kHandOver + 7000);
  reactivate(kHandOver + 7000);
  game.run_to(kHandOver + 7010);
  EXPECT_EQ(r.Label4->Left(), 401);
  game.run_to(kHandOver + 10000);
  EXPECT_EQ(r.Label4->Left(), 700);
  EXPECT_TRUE(r.Timer1->Enabled());
}

TEST_F(Results, ActivatedAgainWhileMovingChangesNothing) {
  TForm2& r = *game.form2();
  // Ticks fall at +10, +20, ... +500, which is 50 of them. Had the reactivation at +505 restarted
  // the 10 ms period, the next ticks would fall at +515 ... +995, 49 more, and leave -101 instead
  // of -100.
  reactivate(kHandOver + 505);
  game.run_to(kHandOver + 1000);
  EXPECT_EQ(r.Label4->Left(), -100);  // the period was not restarted
}

TEST_F(Results, KeepsTheRankOfTheFirstActivation) {
  TForm2& r = *game.form2();
  // The rank is set before the reactivation. If activation copied the rank again, it would
  // overwrite this caption.
  r.Label8->SetCaption("Aprendiz");  // as if copied at the hand-over
  reactivate(kHandOver + 100);
  game.run_to(kHandOver + 100);
  EXPECT_EQ(r.Label8->Caption(), "Aprendiz");
}

TEST(ResultsClose, ClosingTheResultsScreenEndsTheProgram) {
  Game game;
  game.run_to(kHandOver);
  // The Close event names no window (nullptr) and arrives 300 ms after the hand-over, with the
  // time given in microseconds.
  game.backend.inject((kHandOver + 300) * 1000, {InputEvent::Kind::Close, nullptr, 0});
  game.run_to(kHandOver + 1000);
  EXPECT_TRUE(game.project.Application.Terminated());
}

TEST(ResultsRank, CopiesTheRankReachedAtTheHandOver) {
  Game game;
  TForm1& f = *game.form1();
  // Each Timer1Timer call is one second of the game clock. TimerdestruidaTimer then performs the
  // hand-over, which copies the rank and points to the results form and destroys the game form.
  for (int s = 0; s < 20; ++s) f.Timer1Timer();  // the clock at 20 s: "Prácticas"
  f.TimerdestruidaTimer();
  EXPECT_EQ(game.form2()->Label8->Caption(),
            "Pr\xE1"
            "cticas");
  // The points match the 20 clock ticks, just as the idle game's 4 points match its 4600 ms.
  EXPECT_EQ(game.form2()->Label3->Caption(), "20");
  EXPECT_EQ(game.form1(), nullptr);
}

// ---- The sound cues

TEST(Cues, StillPlayingIsNotRestartedFinishedIsAndCuesOverlap) {
  Game game;
  TForm2& r = *game.form2();
  // Counts how many times the backend was asked to start the given file, in any order, across all
  // players.
  auto starts = [&](const std::string& file) {
    int n = 0;
    for (const auto& s : game.backend.sounds_started) n += s.second == file;
    return n;
  };
  const Micros beep = r.MediaPlayerbeep->Length();
  ASSERT_GT(beep, 0);
  r.MediaPlayerbeep->Play();
  r.MediaPlayerex->Play();
  EXPECT_EQ(starts("sfx/spacebeep.wav"), 1);
  EXPECT_EQ(starts("sfx/ex.wav"), 1);
  EXPECT_TRUE(r.MediaPlayertema->Playing());  // the theme goes on under both
  // Advancing one time unit short of the beep's length leaves it playing, so Play is ignored. One
  // more unit ends it, and the next Play starts it a second time.
  game.backend.busy_for(beep - 1);
  r.MediaPlayerbeep->Play();
  EXPECT_EQ(starts("sfx/spacebeep.wav"), 1);
  game.backend.busy_for(1);
  r.MediaPlayerbeep->Play();
  EXPECT_EQ(starts("sfx/spacebeep.wav"), 2);
}

TEST(Cues, ThemeIsNotStoppedAtTheHandOverAndDoesNotLoop) {
  Game game;
  TForm2& r = *game.form2();
  game.run_to(kHandOver);
  EXPECT_TRUE(r.MediaPlayertema->Playing());
  // The clock is advanced to exactly the theme's length counted from time zero. The theme then
  // stops instead of starting over.
  game.backend.busy_for(r.MediaPlayertema->Length() - game.backend.now());
  EXPECT_FALSE(r.MediaPlayertema->Playing());
}

TEST(Cues, PlayOnAClosedPlayerIsAnError) {
  Game game;
  TMediaPlayer& p = *game.form2()->MediaPlayerufo;
  p.Close();
  // Close releases the player's device, so Play has nothing to play on and throws instead of
  // failing silently.
  EXPECT_THROW(p.Play(), EMCIDeviceError);
}

}  // namespace
