// Label text: Windows-1252 captions set in the game's own bitmap face, bold and
// without anti-aliasing, read from the glyph sheets built into the program.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

std::string cp1252_to_utf8(std::string_view text);

struct FontSpec {
  int height = 11;  // em height in pixels
  bool bold = false;
  bool operator==(const FontSpec&) const = default;
};

struct TextBitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bits;  // non-zero is ink
};

// The face drawn for an em height: one per line height the forms use. The
// face is bold only; a request for regular weight gets it too.
int line_height_for(int em_height);

// Renders a caption one line high. An empty caption is measured as one blank,
// as the old desktop measured it, so an auto-sized label with no text keeps a
// sliver one line high. Throws EPlatformError if a glyph sheet is damaged.
TextBitmap render_text(std::string_view cp1252, const FontSpec& font);

}  // namespace kv
