/*
 * TForm1's handlers for the playfield. All game state lives in u_, the project's Unit1, which
 * hazards.cpp reads and writes too. FormActivate starts the clock, which counts seconds as points
 * and carries schedule rows that reveal rank bars, start hazard timers and change velocidad. Keys
 * start one heading timer at a time to move the ship. Every hazard tick ends in TestHit, and a hit
 * leads through Crash and Timerdestruida to Form2 being shown and this form freed.
 */
#include "playfield/unit1.h"

#include <string>

#include "app/project1.h"
#include "playfield/rules.h"
#include "results/unit2.h"

using namespace kv;

namespace {
// Index k holds bar "ShapeCARNET" for k = 0 and "ShapeCARNETk" otherwise, matching form1_layout,
// so Carry can use row.bar (0 to 30) as the index.
std::array<TShape*, 31> bind_bars(const TForm& form) {
  std::array<TShape*, 31> bars{};
  for (int k = 0; k <= 30; ++k)
    bars[k] = form.Component<TShape>(k == 0 ? "ShapeCARNET" : "ShapeCARNET" + std::to_string(k));
  return bars;
}
}  // namespace

// Every pointer is looked up by its name in kForm1Layout, so these strings and the layout's names
// must agree. u_ refers to project.unit1, so the state outlives this form.
TForm1::TForm1(TApplication& app, Project1& project)
    : TForm(app, kForm1Layout),
      Image1(Component<TImage>("Image1")),
      PaintBox1(Component<TPaintBox>("PaintBox1")),
      Imagenave(Component<TImage>("Imagenave")),
      Imageenemigojefe(Component<TImage>("Imageenemigojefe")),
      Imageenemigo(Component<TImage>("Imageenemigo")),
      Imageenemigo2(Component<TImage>("Imageenemigo2")),
      Imageenemigo3(Component<TImage>("Imageenemigo3")),
      Imageenemigo4(Component<TImage>("Imageenemigo4")),
      Imageenemigo5(Component<TImage>("Imageenemigo5")),
      Imageenemigo6(Component<TImage>("Imageenemigo6")),
      Imageenemigop(Component<TImage>("Imageenemigop")),
      Imageenemigop2(Component<TImage>("Imageenemigop2")),
      Label2(Component<TLabel>("Label2")),
      Labelnivel(Component<TLabel>("Labelnivel")),
      ShapeCARNET(bind_bars(*this)),
      Timer1(Component<TTimer>("Timer1")),
      Timernumerito(Component<TTimer>("Timernumerito")),
      Timermeteoro(Component<TTimer>("Timermeteoro")),
      Timerenemigop(Component<TTimer>("Timerenemigop")),
      Timerenemigo(Component<TTimer>("Timerenemigo")),
      Timerenemigo2(Component<TTimer>("Timerenemigo2")),
      Timerenemigo3(Component<TTimer>("Timerenemigo3")),
      Timerenemigo4(Component<TTimer>("Timerenemigo4")),
      Timerenemigo5(Component<TTimer>("Timerenemigo5")),
      Timerenemigo6(Component<TTimer>("Timerenemigo6")),
      Timerenemigop2(Component<TTimer>("Timerenemigop2")),
      Timerenemigojefe(Component<TTimer>("Timerenemigojefe")),
      Timerarriba(Component<TTimer>("Timerarriba")),
      Timerabajo(Component<TTimer>("Timerabajo")),
      Timerizquierda(Component<TTimer>("Timerizquierda")),
      Timerderecha(Component<TTimer>("Timerderecha")),
      Timerdestruida(Component<TTimer>("Timerdestruida")),
      project_(project),
      u_(project.unit1) {}

// ---- Form events

void TForm1::FormCreate() {
  DoubleBuffered = true;
}

// Starts the one-second clock and the lane picker and clears destruida, so the keys and heading
// ticks work again.
void TForm1::FormActivate() {
  Timer1->SetEnabled(true);
  Timernumerito->SetEnabled(true);
  u_.destruida = false;
  project_.Form2->MediaPlayertema->Play();
}

void TForm1::FormClose() {
  Application().Terminate();
}

// ---- The clock

void TForm1::Timer1Timer() {
  // segundos doubles as the points, shown on this form's Label2 and on Form2's Label3.
  ++u_.segundos;
  const std::string points = std::to_string(u_.segundos);
  Label2->SetCaption(points);
  project_.Form2->Label3->SetCaption(points);
  if (const ScheduleRow* row = schedule_row(u_.segundos)) Carry(*row);
}

// cue_first decides whether the cue plays before or after the row's timer is enabled. A velocidad
// of 0 leaves the speed as it is. Example, second 80: the rank is shown, bar 10 appears,
// Timerenemigojefe starts, then the ufo cue plays.
void TForm1::Carry(const ScheduleRow& row) {
  if (row.rank) Labelnivel->SetCaption(row.rank);
  if (row.bar >= 0) ShapeCARNET[row.bar]->SetVisible(true);
  auto cue = [&] {
    if (row.cue) (project_.Form2->*row.cue)->Play();
  };
  if (row.cue_first) cue();
  if (row.timer) (this->*row.timer)->SetEnabled(true);
  if (!row.cue_first) cue();
  if (row.velocidad) u_.velocidad = row.velocidad;
}

// ---- The lane picker

void TForm1::TimernumeritoTimer() {
  // The hazards read numerito when they wrap: band_of picks lanes from it, and PlanetTick compares
  // it with 10 and 200.
  u_.numerito = random_below(u_.randseed, 290) + 10;
}

// ---- Ship control

bool TForm1::CanMove(const HeadingDef& h) const {
  const int at = u_.*h.coord;
  // Strict comparison: the ship stops once it reaches or passes limit.
  return h.step < 0 ? at > h.limit : at < h.limit;
}

void TForm1::FormKeyDown(std::uint16_t& Key, TShiftState) {
  for (const HeadingDef& h : kHeadings) {
    if (h.key != Key) continue;
    // A key for the heading already running, a blocked edge or a destroyed ship changes nothing.
    // Keys with no row fall out of the loop with no effect.
    if (!CanMove(h) || u_.direccion == h.direccion || u_.destruida) return;
    // The other three heading timers are stopped first, so only one heading moves the ship at a
    // time.
    for (const HeadingDef& other : kHeadings)
      if (&other != &h) (this->*other.timer)->SetEnabled(false);
    u_.direccion = h.direccion;
    Imagenave->Picture()->LoadFromFile(h.picture);
    (this->*h.timer)->SetEnabled(true);
    return;
  }
}

void TForm1::HeadingTick(const HeadingDef& h) {
  // The heading timer keeps running at an edge, so each tick checks again and stops the ship
  // there.
  if (u_.destruida || !CanMove(h)) return;
  u_.*h.coord += h.step;
  // The member pointer tells which sprite coordinate to update: navey sets the top, navex the
  // left.
  if (h.coord == &Unit1::navey)
    Imagenave->SetTop(u_.navey);
  else
    Imagenave->SetLeft(u_.navex);
}

void TForm1::TimerarribaTimer() {
  HeadingTick(row_of(kHeadings, &TForm1::Timerarriba));
}
void TForm1::TimerabajoTimer() {
  HeadingTick(row_of(kHeadings, &TForm1::Timerabajo));
}
void TForm1::TimerizquierdaTimer() {
  HeadingTick(row_of(kHeadings, &TForm1::Timerizquierda));
}
void TForm1::TimerderechaTimer() {
  HeadingTick(row_of(kHeadings, &TForm1::Timerderecha));
}

// ---- Hits and the hand-over

void TForm1::TestHit(int x, int y, const HitWindow& w) {
  // The window is tested against the hazard's offset from the ship. Example: hazard at (400, 450),
  // ship at (370, 440) gives (30, 10).
  if (w.hits(x - u_.navex, y - u_.navey)) Crash();
}

// Setting destruida blocks steering in FormKeyDown and HeadingTick. Timerdestruida hands over to
// Form2 on its next tick.
void TForm1::Crash() {
  project_.Form2->MediaPlayerex->Play();
  Imagenave->Picture()->LoadFromFile("navedestruida.gif");
  u_.destruida = true;
  Timerdestruida->SetEnabled(true);
}

// Shows Form2 and stops this form's clock. project_.Form1 is cleared before Free, and Free is the
// last step, so nothing of this form is touched after it.
void TForm1::TimerdestruidaTimer() {
  project_.Form2->SetVisible(true);
  Timerdestruida->SetEnabled(false);
  Timer1->SetEnabled(false);
  project_.Form1 = nullptr;
  Free();
}
