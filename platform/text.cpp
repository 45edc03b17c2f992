#include "platform/text.h"

#include <array>
#include <cstdlib>
#include <mutex>
#include <optional>

#include "platform/errors.h"
#include "platform/gif_codec.h"
#include "platform/resources.h"

namespace kv {

std::string cp1252_to_utf8(std::string_view text) {
  // 0x80-0x9F differ from Latin-1; the rest map straight onto Unicode.
  static constexpr char16_t k80[32] = {
      0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    const auto b = static_cast<unsigned char>(ch);
    const unsigned cp = (b >= 0x80 && b < 0xA0) ? k80[b - 0x80] : b;
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

namespace {

constexpr int kFirst = 0x20;    // the sheet starts at the blank
constexpr int kMissing = 0x7F;  // its cell holds the box drawn for bytes without a glyph

struct Glyph {
  int advance = 0;
  std::vector<std::uint8_t> bits;  // line rows of `advance`
};

struct Face {
  int line = 0;
  std::array<Glyph, 256> glyphs;
};

// The sheet's cells hold the codes 0x20 to 0xFF, 16 to a row; under each cell
// a row whose red run from the left gives the advance. The decoded sheet is
// dropped once its glyphs are cut out.
Face read_face(int line) {
  const std::string name = "font" + std::to_string(line);
  const GifPicture sheet = decode_gif(embedded_file(name), name);
  const RgbaImage& img = sheet.frames.front().image;
  constexpr std::uint32_t kInk = 0xFFFFFFFF, kAdvance = 0xFFFF0000;
  const int cell_w = img.width / 16, cell_h = img.height / 14;
  if (img.width % 16 != 0 || img.height % 14 != 0 || cell_h != line + 1)
    throw EPlatformError(name + ": not a glyph sheet of " + std::to_string(line) + "-pixel lines");
  Face face;
  face.line = line;
  for (int code = kFirst; code < 256; ++code) {
    const int ox = (code - kFirst) % 16 * cell_w, oy = (code - kFirst) / 16 * cell_h;
    Glyph& g = face.glyphs[code];
    while (g.advance < cell_w && img.at(ox + g.advance, oy + line) == kAdvance) ++g.advance;
    g.bits.resize(static_cast<std::size_t>(g.advance) * line);
    for (int y = 0; y < line; ++y)
      for (int x = 0; x < g.advance; ++x)
        g.bits[static_cast<std::size_t>(y) * g.advance + x] = img.at(ox + x, oy + y) == kInk;
  }
  if (face.glyphs[' '].advance == 0) throw EPlatformError(name + ": the blank has no width");
  for (int code = 0; code < kFirst; ++code) face.glyphs[code] = face.glyphs[kMissing];
  return face;
}

const Face& face_for(int line) {
  // Read once, then only read: games may run side by side on several threads.
  static std::array<std::optional<Face>, 3> faces;
  static std::array<std::once_flag, 3> once;
  const std::size_t slot = line == 13 ? 0 : line == 16 ? 1 : 2;
  std::call_once(once[slot], [&] { faces[slot] = read_face(line); });
  return *faces[slot];
}

}  // namespace

int line_height_for(int em_height) {
  // Like the old bitmap faces, a request takes the largest size that is not
  // larger than asked for, and the smallest when all are.
  const int em = std::abs(em_height);
  if (em >= 32) return 37;
  if (em >= 13) return 16;
  return 13;
}

TextBitmap render_text(std::string_view cp1252, const FontSpec& desc) {
  const Face& face = face_for(line_height_for(desc.height));
  const std::string_view text = cp1252.empty() ? std::string_view(" ") : cp1252;
  TextBitmap out;
  out.height = face.line;
  for (const char ch : text) out.width += face.glyphs[static_cast<unsigned char>(ch)].advance;
  out.bits.assign(static_cast<std::size_t>(out.width) * out.height, 0);
  int x0 = 0;
  for (const char ch : text) {
    const Glyph& g = face.glyphs[static_cast<unsigned char>(ch)];
    for (int y = 0; y < face.line; ++y)
      for (int x = 0; x < g.advance; ++x)
        out.bits[static_cast<std::size_t>(y) * out.width + x0 + x] =
            g.bits[static_cast<std::size_t>(y) * g.advance + x];
    x0 += g.advance;
  }
  return out;
}

}  // namespace kv
