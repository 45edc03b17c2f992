/*
 * Converts a picture between its two forms. compact() turns plain pixels into indices into a
 * palette of at most 256 colours, hashing each new colour into a fixed table and reusing the
 * previous pixel's index through runs. plain_pixels() expands either form back into one colour per
 * pixel.
 */
#include "platform/image.h"

#include <array>

namespace kv {

void compact(RgbaImage& img) {
  if (img.indexed() || img.pixels.empty()) return;
  // Open addressing over the colours met so far; pictures come in runs, so
  // most pixels are the one before.
  constexpr std::size_t kSlots = 1024;
  std::array<std::uint32_t, kSlots> colour{};
  std::array<std::int16_t, kSlots> slot_index;
  slot_index.fill(-1);
  std::vector<std::uint32_t> palette;
  std::vector<std::uint8_t> indices(img.pixels.size());
  std::uint32_t last = 0;
  std::uint8_t last_index = 0;
  bool have_last = false;
  for (std::size_t i = 0; i < img.pixels.size(); ++i) {
    const std::uint32_t p = img.pixels[i];
    if (!have_last || p != last) {
      // The top 10 bits of the 32-bit product pick a slot from 0 to 1023. Collisions probe forward
      // and wrap around, and with at most 256 colours in 1024 slots a free slot is always found.
      std::size_t s = (p * 2654435761u) >> 22;
      while (slot_index[s] >= 0 && colour[s] != p) s = (s + 1) % kSlots;
      if (slot_index[s] < 0) {
        if (palette.size() == 256) return;  // too many colours: stays as it is
        colour[s] = p;
        slot_index[s] = static_cast<std::int16_t>(palette.size());
        palette.push_back(p);
      }
      last = p;
      last_index = static_cast<std::uint8_t>(slot_index[s]);
      have_last = true;
    }
    indices[i] = last_index;
  }
  img.indices = std::move(indices);
  img.palette = std::move(palette);
  // Swapping with an empty vector releases the pixel memory, and the now-empty pixels make
  // indexed() true.
  std::vector<std::uint32_t>().swap(img.pixels);
}

std::vector<std::uint32_t> plain_pixels(const RgbaImage& img) {
  if (!img.indexed()) return img.pixels;
  std::vector<std::uint32_t> out(img.indices.size());
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = img.palette[img.indices[i]];
  return out;
}

}  // namespace kv
