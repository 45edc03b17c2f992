/*
 * Defines the tables declared in rules.h and hands them out as spans. The clock rows are found by
 * second through schedule_row. Heading, cruiser and planet rows are found by row_of, which matches
 * the timer member pointer each row names. A handler whose timer has no row throws logic_error, so
 * every Timer... handler that calls row_of needs exactly one row here. Hit windows are offsets of
 * a hazard from the ship, tested by TestHit in unit1.cpp.
 */
#include "playfield/rules.h"

#include <algorithm>

#include "platform/keys.h"

using kv::VK_DOWN;
using kv::VK_LEFT;
using kv::VK_RIGHT;
using kv::VK_UP;

namespace {

// clang-format off
const ScheduleRow kRows[] = {
    {.second = 1, .timer = &TForm1::Timermeteoro, .cue = &TForm2::MediaPlayerbeep, .cue_first = true},
    {.second = 2, .timer = &TForm1::Timerenemigop},
    {.second = 10, .rank = "Aprendiz", .bar = 0, .timer = &TForm1::Timerenemigo, .cue = &TForm2::MediaPlayerbeep},
    {.second = 20, .rank = "Pr\xE1" "cticas", .bar = 1, .timer = &TForm1::Timerenemigo2, .cue = &TForm2::MediaPlayerbeep},
    {.second = 30, .rank = "Pringao", .bar = 2, .timer = &TForm1::Timerenemigo3, .cue = &TForm2::MediaPlayerbeep},
    {.second = 40, .rank = "L", .bar = 3, .timer = &TForm1::Timerenemigo4, .cue = &TForm2::MediaPlayerbeep},
    {.second = 45, .rank = "Primerizo", .bar = 4},
    {.second = 50, .rank = "Novatillo", .bar = 5, .timer = &TForm1::Timerenemigo5, .cue = &TForm2::MediaPlayerbeep},
    {.second = 55, .rank = "Novato", .bar = 6, .timer = &TForm1::Timerenemigo6, .cue = &TForm2::MediaPlayerbeep},
    {.second = 60, .rank = "Novicio", .bar = 7},
    {.second = 65, .rank = "Grumete", .bar = 8},
    {.second = 70, .rank = "Principiante", .bar = 9, .timer = &TForm1::Timerenemigop2},
    {.second = 80, .rank = "Normalillo", .bar = 10, .timer = &TForm1::Timerenemigojefe, .cue = &TForm2::MediaPlayerufo},
    {.second = 90, .rank = "Normal", .bar = 11},
    {.second = 95, .rank = "Mejorando", .bar = 12, .velocidad = 10},
    {.second = 100, .rank = "Aceptable", .bar = 13, .velocidad = 5},
    {.second = 105, .rank = "Asustadizo", .bar = 14},
    {.second = 110, .rank = "Bien", .bar = 15, .velocidad = 10},
    {.second = 115, .rank = "Bastante Bien", .bar = 16},
    {.second = 120, .rank = "Pilotillo", .bar = 17},
    {.second = 125, .rank = "Piloto", .bar = 18},
    {.second = 130, .rank = "Capit\xE1n", .bar = 19},
    {.second = 135, .rank = "Coronel", .bar = 20},
    {.second = 140, .rank = "Comandante", .bar = 21},
    {.second = 145, .rank = "Especialista", .bar = 22},
    {.second = 150, .rank = "Experto", .bar = 23},
    {.second = 155, .rank = "Excelente", .bar = 24},
    {.second = 160, .rank = "Magnifico", .bar = 25},
    {.second = 170, .rank = "Superpiloto", .bar = 26},
    {.second = 180, .rank = "As del espacio", .bar = 27},
    {.second = 190, .rank = "Jefe", .bar = 28},
    {.second = 200, .rank = "SuperJefe", .bar = 29},
    {.second = 210, .rank = "UltraSuperJefe", .bar = 30},
};

// direccion 1 to 4 lets FormKeyDown ignore a key for the heading already running. CanMove needs
// the coordinate strictly beyond limit in the step's direction. Example for up: navey 35 passes
// (35 > 30) and becomes 30, then at 30 the test fails and the ship stops. picture is loaded into
// Imagenave when the heading starts.
const HeadingDef kHeadingRows[] = {
    {.key = VK_UP, .direccion = 1, .coord = &Unit1::navey, .step = -5, .limit = 30,
     .picture = "nave.gif", .timer = &TForm1::Timerarriba},
    {.key = VK_DOWN, .direccion = 2, .coord = &Unit1::navey, .step = +5, .limit = 440,
     .picture = "navea.gif", .timer = &TForm1::Timerabajo},
    {.key = VK_LEFT, .direccion = 3, .coord = &Unit1::navex, .step = -5, .limit = 90,
     .picture = "navei.gif", .timer = &TForm1::Timerizquierda},
    {.key = VK_RIGHT, .direccion = 4, .coord = &Unit1::navex, .step = +5, .limit = 630,
     .picture = "naved.gif", .timer = &TForm1::Timerderecha},
};

// Each tick moves moving by step_sign times velocidad. Once strictly past wrap_beyond, it jumps to
// reset and, when band_of gives a band, takes lane kCruiserLanes[band - 1][column]. Example,
// second row with velocidad 10: y 465 becomes 475, and 475 > 470, so y becomes -20 with a new x
// lane. column indexes kCruiserLanes, so each must be within its width.
const CruiserDef kCruiserRows[] = {
    {.timer = &TForm1::Timerenemigo, .sprite = &TForm1::Imageenemigo, .horizontal = true,
     .moving = &Unit1::enemigox, .lane = &Unit1::enemigoy, .step_sign = -1, .wrap_beyond = 50,
     .reset = 700, .column = 0, .window = {.dx = {-5, 0, 1}, .dy = {-20, 30}}},
    {.timer = &TForm1::Timerenemigo2, .sprite = &TForm1::Imageenemigo2, .horizontal = false,
     .moving = &Unit1::enemigo2y, .lane = &Unit1::enemigo2x, .step_sign = +1, .wrap_beyond = 470,
     .reset = -20, .column = 1, .window = {.dx = {-20, 35}, .dy = {-10, 30}}},
    {.timer = &TForm1::Timerenemigo3, .sprite = &TForm1::Imageenemigo3, .horizontal = false,
     .moving = &Unit1::enemigo3y, .lane = &Unit1::enemigo3x, .step_sign = -1, .wrap_beyond = -30,
     .reset = 475, .column = 2, .window = {.dx = {-20, 35}, .dy = {-10, 30}}},
    {.timer = &TForm1::Timerenemigo4, .sprite = &TForm1::Imageenemigo4, .horizontal = true,
     .moving = &Unit1::enemigo4x, .lane = &Unit1::enemigo4y, .step_sign = +1, .wrap_beyond = 700,
     .reset = 50, .column = 3, .window = {.dx = {-20, 35}, .dy = {-25, 30}}},
    {.timer = &TForm1::Timerenemigo5, .sprite = &TForm1::Imageenemigo5, .horizontal = false,
     .moving = &Unit1::enemigo5y, .lane = &Unit1::enemigo5x, .step_sign = +1, .wrap_beyond = 470,
     .reset = -30, .column = 4, .window = {.dx = {-20, 35}, .dy = {-30, 30}}},
    {.timer = &TForm1::Timerenemigo6, .sprite = &TForm1::Imageenemigo6, .horizontal = true,
     .moving = &Unit1::enemigo6x, .lane = &Unit1::enemigo6y, .step_sign = -1, .wrap_beyond = 50,
     .reset = 700, .column = 5, .window = {.dx = {-25, 0}, .dy = {-10, 30}}},
};

// PlanetTick moves y up by velocidad and, below -100, restarts it at 500. x becomes column_high
// when numerito is 200 or more, column_low when it is 10 to 199, and stays as it was otherwise.
// For the second planet the high column, 450, is left of the low one, 500.
const PlanetDef kPlanetRows[] = {
    {.timer = &TForm1::Timerenemigop, .sprite = &TForm1::Imageenemigop, .x = &Unit1::enemigopx,
     .y = &Unit1::enemigopy, .column_low = 90, .column_high = 120,
     .window = {.dx = {-165, 20}, .dy = {-165, 30}}},
    {.timer = &TForm1::Timerenemigop2, .sprite = &TForm1::Imageenemigop2,
     .x = &Unit1::enemigop2x, .y = &Unit1::enemigop2y, .column_low = 500, .column_high = 450,
     .window = {.dx = {-160, 20}, .dy = {-165, 30}}},
};
// clang-format on

}  // namespace

// The spans carry each table's size, so other files can loop over a table and run row_of without
// seeing the arrays.
const std::span<const ScheduleRow> kSchedule = kRows;
const std::span<const HeadingDef> kHeadings = kHeadingRows;
const std::span<const CruiserDef> kCruisers = kCruiserRows;
const std::span<const PlanetDef> kPlanets = kPlanetRows;
// Used by TimerenemigojefeTimer and TimermeteoroTimer in hazards.cpp, which have no table rows.
const HitWindow kBossWindow{{-100, 30}, {-25, 30}};
const HitWindow kMeteorWindow{{-10, 30}, {-10, 30}};

// Linear search for the first row whose second equals segundos, or nullptr. Example: 3 gives
// nullptr, so that tick only updates the points. 45 gives a row with a rank and a bar but no timer
// or cue, which Carry skips. Seconds must stay unique, since only the first match is ever carried.
const ScheduleRow* schedule_row(int segundos) {
  const auto it = std::find_if(kRows, std::end(kRows),
                               [&](const ScheduleRow& r) { return r.second == segundos; });
  return it == std::end(kRows) ? nullptr : it;
}
