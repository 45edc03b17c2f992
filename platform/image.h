// A plain 32-bit picture in memory: 0xAARRGGBB per pixel, alpha either 0
// (transparent, not painted) or 255 (opaque).
#pragma once

#include <cstdint>
#include <vector>

namespace kv {

struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // row-major, width * height; empty when indexed
  // A picture of at most 256 colours may be kept as each pixel's index into
  // them instead (compact()), a quarter of the memory.
  std::vector<std::uint8_t> indices;
  std::vector<std::uint32_t> palette;

  bool indexed() const { return pixels.empty() && !indices.empty(); }
  std::uint32_t at(int x, int y) const {
    const std::size_t i = static_cast<std::size_t>(y) * width + x;
    return indexed() ? palette[indices[i]] : pixels[i];
  }
};

// Keeps `img` as indices when it has at most 256 colours; every pixel reads
// back the same.
void compact(RgbaImage& img);

// The pixels of `img`, row-major, however it is kept.
std::vector<std::uint32_t> plain_pixels(const RgbaImage& img);

}  // namespace kv
