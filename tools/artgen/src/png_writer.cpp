/*
 * Writes a canvas as an 8-bit RGB PNG with no alpha channel. Every row gets a leading filter byte
 * of 0, the whole image is deflated with zlib at level 9 into a single IDAT chunk, and the
 * signature, IHDR, IDAT and IEND are written in that order. Each chunk carries a big-endian length
 * and a CRC. Any pixel that is not opaque, a compression failure or a write failure throws
 * std::runtime_error naming the path.
 */
#include "png_writer.h"

#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace art {
namespace {

using Bytes = std::vector<std::uint8_t>;

void put32(Bytes& b, std::uint32_t v) {
  // Most significant byte first, as PNG requires.
  for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<std::uint8_t>(v >> shift));
}

void chunk(Bytes& out, const char* type, const Bytes& data) {
  put32(out, static_cast<std::uint32_t>(data.size()));
  // The CRC covers the chunk type and data but not the length, hence the start taken after the
  // length.
  const std::size_t start = out.size();
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(type[i]));
  out.insert(out.end(), data.begin(), data.end());
  put32(out, static_cast<std::uint32_t>(
                 crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

}  // namespace

void write_png(const std::string& path, const Canvas& picture) {
  const int w = picture.width(), h = picture.height();
  Bytes raw;
  // One filter byte plus three bytes per pixel per row: 32 by 32 gives 32 * 97 = 3104 bytes.
  raw.reserve(std::size_t(h) * (1 + 3 * std::size_t(w)));
  for (int y = 0; y < h; ++y) {
    raw.push_back(0);  // no filter
    for (int x = 0; x < w; ++x) {
      // With no alpha channel a hole cannot be stored, so the whole write is refused.
      if (!picture.opaque(x, y)) throw std::runtime_error(path + ": the picture has holes");
      const Rgb c = picture.get(x, y);
      raw.insert(raw.end(), {std::uint8_t(c.r), std::uint8_t(c.g), std::uint8_t(c.b)});
    }
  }
  // compressBound is the worst-case size; compress2 lowers packed_size to the real length, which
  // the resize below keeps.
  uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
  Bytes packed(packed_size);
  if (compress2(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK)
    throw std::runtime_error(path + ": cannot compress");
  packed.resize(packed_size);

  Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  put32(header, static_cast<std::uint32_t>(w));
  put32(header, static_cast<std::uint32_t>(h));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, deflate, no filter, no interlace
  chunk(out, "IHDR", header);
  chunk(out, "IDAT", packed);
  chunk(out, "IEND", {});
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  if (!file) throw std::runtime_error(path + ": cannot write");
}

}  // namespace art
