// Snapshots of windows as PNG, through zlib directly: a screenshot needs nothing
// more than RGB rows.
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/errors.h"
#include "platform/new_file.h"
#include "tools/sim/picture_writers.h"

namespace sim {

using kv::EPlatformError;

namespace {

[[noreturn]] void fail(const std::string& path, const std::string& what) {
  throw EPlatformError(path + ": " + what);
}

bool valid_view(const PixelView& v) {
  return v.pixels != nullptr && v.width > 0 && v.height > 0 && v.pitch >= v.width;
}

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 24));
  out.push_back(static_cast<std::uint8_t>(v >> 16));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}

void put_chunk(std::vector<std::uint8_t>& out, const char (&type)[5], const std::uint8_t* data,
               std::size_t len) {
  put_u32(out, static_cast<std::uint32_t>(len));
  const std::size_t type_at = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data, data + len);
  // The CRC covers the type and the data, not the length.
  const uLong crc = crc32(crc32(0L, Z_NULL, 0), out.data() + type_at, static_cast<uInt>(len + 4));
  put_u32(out, static_cast<std::uint32_t>(crc));
}

// Each row is stored with whichever of None, Sub and Up gives the smallest sum of
// magnitudes, the usual cheap guess at what deflate will like best. Game screens are flat
// areas and repeated rows, which Sub and Up turn into runs of zeros.
std::vector<std::uint8_t> filtered_rows(const PixelView& v) {
  const std::size_t stride = static_cast<std::size_t>(v.width) * 3;
  std::vector<std::uint8_t> out((stride + 1) * v.height);
  std::vector<std::uint8_t> prev(stride, 0), cur(stride), sub(stride), up(stride);
  for (int y = 0; y < v.height; ++y) {
    const std::uint32_t* src = v.pixels + static_cast<std::size_t>(y) * v.pitch;
    for (int x = 0; x < v.width; ++x) {
      cur[x * 3 + 0] = static_cast<std::uint8_t>(src[x] >> 16);
      cur[x * 3 + 1] = static_cast<std::uint8_t>(src[x] >> 8);
      cur[x * 3 + 2] = static_cast<std::uint8_t>(src[x]);
    }
    unsigned long cost_none = 0, cost_sub = 0, cost_up = 0;
    for (std::size_t i = 0; i < stride; ++i) {
      sub[i] = static_cast<std::uint8_t>(cur[i] - (i >= 3 ? cur[i - 3] : 0));
      up[i] = static_cast<std::uint8_t>(cur[i] - prev[i]);
      cost_none += static_cast<std::int8_t>(cur[i]) < 0 ? 256 - cur[i] : cur[i];
      cost_sub += static_cast<std::int8_t>(sub[i]) < 0 ? 256 - sub[i] : sub[i];
      cost_up += static_cast<std::int8_t>(up[i]) < 0 ? 256 - up[i] : up[i];
    }
    std::uint8_t* row = out.data() + static_cast<std::size_t>(y) * (stride + 1);
    const std::uint8_t* chosen = cur.data();
    row[0] = 0;
    if (cost_sub < cost_none && cost_sub <= cost_up) {
      row[0] = 1;
      chosen = sub.data();
    } else if (cost_up < cost_none) {
      row[0] = 2;
      chosen = up.data();
    }
    std::copy_n(chosen, stride, row + 1);
    std::swap(prev, cur);
  }
  return out;
}

}  // namespace

void write_png(const std::string& path, PixelView view) {
  if (!valid_view(view)) fail(path, "cannot write PNG (empty picture)");
  const std::vector<std::uint8_t> raw = filtered_rows(view);
  uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> packed(packed_size);
  if (compress2(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK)
    fail(path, "cannot write PNG (compression failed)");

  std::vector<std::uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  put_u32(header, static_cast<std::uint32_t>(view.width));
  put_u32(header, static_cast<std::uint32_t>(view.height));
  // 8 bits a channel, RGB, deflate, adaptive filtering, not interlaced.
  header.insert(header.end(), {8, 2, 0, 0, 0});
  put_chunk(file, "IHDR", header.data(), header.size());
  put_chunk(file, "IDAT", packed.data(), packed_size);
  put_chunk(file, "IEND", nullptr, 0);

  // Only a whole picture takes the name.
  kv::NewFile out(path);
  out.write({reinterpret_cast<const char*>(file.data()), file.size()});
  if (const std::string why = out.finish(); !why.empty())
    fail(path, "cannot write PNG (" + why + ")");
}

}  // namespace sim
