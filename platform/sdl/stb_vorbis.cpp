// The Ogg Vorbis decoder's implementation, compiled once for the game.
#include "platform/sdl/stb_vorbis_names.h"
// After our names.
#include <stb_vorbis.h>
