// What the back-end asks of the page: the canvas, the title, the error box and
// the audio context. Each is a few lines of JavaScript in web_page.cpp.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace kv::page {

// Sizes the canvas to a window's client area and makes its caption the title.
void show_window(int width, int height, const std::string& caption);
// Copies a rectangle of an 0x00RRGGBB buffer onto the canvas.
void put_pixels(const std::uint32_t* pixels, int pitch, int x, int y, int w, int h);
// Adds a message to the error box, which the player can close; the loop goes on.
void show_error(const std::string& text);
// Hands a clip's bytes to the audio context to decode; returns its number.
// It plays at `gain` (1: as recorded).
int load_sound(std::span<const std::uint8_t> bytes, const std::string& name, double gain);
void play_sound(int id);
// Silences a clip; dropping it also lets its decoded samples go (the number
// is not given out again).
void stop_sound(int id);
void drop_sound(int id);
// A warning on the browser's console: said, and the game goes on.
void warn(const std::string& text);
// A parameter of the page's address ("" when absent).
std::string query(const std::string& name);
// The page's touch screen, for what the game says about tapping.
bool touch_screen();
// Tells the page that the game runs, so it takes its prompt and a demo's
// errors away.
void game_started();
// Hands the page what the results screen shows it beside the canvas (the
// game's points, rank and inputs, the ten best), as one JSON object.
void show_results(const std::string& json);
// Switches the page's sound off or on again (kept by the page).
void toggle_mute();
// Lets sound out: browsers keep the audio context shut until a gesture.
void resume_audio();
void suspend_audio();

}  // namespace kv::page
