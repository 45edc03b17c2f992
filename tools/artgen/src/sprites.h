// Every picture the game ships with. Each function renders one picture from
// scratch; none of them read files.
#pragma once

#include "canvas.h"

namespace art {

// The player's fighter pointing up, 30 * scale pixels square (rounded).
Canvas fighter(float scale);
Canvas wrecked_fighter();
// The application icon, `size` pixels square: 32 (the window's own), 48, 64,
// 128 or 256.
Canvas icon(int size);
// The same for launchers that cut icons to a shape of their own (a web app's
// maskable icon), from 128 pixels.
Canvas maskable_icon(int size);

Canvas boss();
Canvas red_saucer();
Canvas crystal_craft();
Canvas lander();
Canvas purple_saucer();
Canvas wasp_craft();
Canvas green_craft();

Canvas starfield();
Canvas red_planet(int width, int height, float radius);
Canvas blue_planet(int width, int height, float radius);

Canvas portrait();
Canvas pilot();

Canvas title();

}  // namespace art
