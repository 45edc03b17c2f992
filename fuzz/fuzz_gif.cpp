// Any byte string either decodes into a picture that keeps the promises the
// painting code relies on, or is refused with EInvalidGraphic; nothing else.
// A first frame that covers the screen must also come out as giflib's own
// decoder has it: the image data's codes are decoded by our own code.
#include <gif_lib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "platform/decode_budget.h"
#include "platform/errors.h"
#include "platform/gif_codec.h"

namespace {

struct Input {
  std::span<const std::uint8_t> bytes;
  std::size_t at = 0;
};

int read_input(GifFileType* gif, GifByteType* out, int len) {
  auto* in = static_cast<Input*>(gif->UserData);
  const std::size_t n =
      std::min<std::size_t>(static_cast<std::size_t>(len), in->bytes.size() - in->at);
  if (n > 0) std::memcpy(out, in->bytes.data() + in->at, n);
  in->at += n;
  return static_cast<int>(n);
}

// giflib must read the first image as we did, where it covers the screen
// and no pixel of it is the transparent index.
void compare_with_giflib(std::span<const std::uint8_t> bytes, const kv::GifPicture& pic) {
  Input in{bytes};
  int error = 0;
  GifFileType* gif = DGifOpen(&in, read_input, &error);
  if (gif == nullptr) std::abort();
  if (DGifSlurp(gif) == GIF_OK && gif->ImageCount > 0) {
    const SavedImage& image = gif->SavedImages[0];
    const GifImageDesc& d = image.ImageDesc;
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    // The last control block before the image is the one that holds.
    GraphicsControlBlock gcb{};
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    for (int i = 0; i < image.ExtensionBlockCount; ++i) {
      const ExtensionBlock& ext = image.ExtensionBlocks[i];
      if (ext.Function == GRAPHICS_EXT_FUNC_CODE)
        DGifExtensionToGCB(static_cast<std::size_t>(ext.ByteCount), ext.Bytes, &gcb);
    }
    if (d.Left == 0 && d.Top == 0 && d.Width == pic.width && d.Height == pic.height &&
        !d.Interlace && map != nullptr) {
      for (int y = 0; y < d.Height; ++y) {
        for (int x = 0; x < d.Width; ++x) {
          const int index = image.RasterBits[static_cast<std::size_t>(y) * d.Width + x];
          if (index == gcb.TransparentColor || index >= map->ColorCount) continue;
          const GifColorType& c = map->Colors[index];
          const std::uint32_t want =
              0xFF000000u | (std::uint32_t{c.Red} << 16) | (std::uint32_t{c.Green} << 8) | c.Blue;
          if (pic.frames.front().image.at(x, y) != want) std::abort();
        }
      }
    }
  }
  DGifCloseFile(gif, &error);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const kv::GifPicture pic = kv::decode_gif(std::span(data, size), "fuzz.gif");
    // The painter indexes frames by the screen size without checking.
    if (pic.frames.empty() || pic.width <= 0 || pic.height <= 0) std::abort();
    const std::size_t area = static_cast<std::size_t>(pic.width) * pic.height;
    if (4 * area * pic.frames.size() > kv::kDecodeBudgetBytes) std::abort();
    for (const kv::GifFrame& f : pic.frames) {
      if (f.image.width != pic.width || f.image.height != pic.height || f.delay_ms < 0)
        std::abort();
      if (f.image.indexed()) {
        if (f.image.indices.size() != area || f.image.palette.size() > 256) std::abort();
        for (const std::uint8_t i : f.image.indices)
          if (i >= f.image.palette.size()) std::abort();
      } else if (f.image.pixels.size() != area) {
        std::abort();
      }
    }
    compare_with_giflib(std::span(data, size), pic);
  } catch (const kv::EInvalidGraphic&) {
  }
  return 0;
}
