// Writes an opaque picture as a truecolour PNG, for the icons: they have
// gradients and glows that a 256-colour palette would band.
#pragma once

#include <string>

#include "canvas.h"

namespace art {

// Throws std::runtime_error on failure. Carries no time or text chunks, so the
// file only changes when the picture does.
void write_png(const std::string& path, const Canvas& picture);

}  // namespace art
