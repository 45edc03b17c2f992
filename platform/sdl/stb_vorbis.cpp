// The Ogg Vorbis decoder's implementation, compiled once for the game.
#include <stb_vorbis.h>
