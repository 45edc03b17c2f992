#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/gif_codec.h"
#include "platform/image.h"
#include "platform/surface.h"

namespace kv {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF,
                        kWhite = 0xFFFFFFFF, kClear = 0;

// Global map used by most cases: index 0 red, 1 green, 2 blue, 3 white.
const std::vector<GifColorType> kMap = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};

struct TestFrame {
  int left = 0, top = 0, width = 1, height = 1;
  std::vector<GifPixelType> pixels = {};  // row-major, in picture order
  std::vector<GifColorType> local_map = {};
  bool interlace = false;
  bool control = false;  // write a Graphics Control Extension
  int delay_cs = 0, transparent = -1, disposal = 0;
};

int write_to_bytes(GifFileType* gif, const GifByteType* data, int len) {
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + len);
  return len;
}

// Builds a GIF through giflib's encoder, so the decoder is tested against real output.
Bytes build_gif(int width, int height, const std::vector<GifColorType>& global,
                const std::vector<TestFrame>& frames) {
  Bytes out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, write_to_bytes, &error);
  EXPECT_NE(gif, nullptr);
  EGifSetGifVersion(gif, true);
  ColorMapObject* gmap =
      global.empty() ? nullptr : GifMakeMapObject(static_cast<int>(global.size()), global.data());
  EXPECT_EQ(EGifPutScreenDesc(gif, width, height, 8, 0, gmap), GIF_OK);
  GifFreeMapObject(gmap);
  for (const TestFrame& f : frames) {
    if (f.control) {
      GraphicsControlBlock gcb{f.disposal, false, f.delay_cs, f.transparent};
      GifByteType ext[4];
      EGifGCBToExtension(&gcb, ext);
      EXPECT_EQ(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext), GIF_OK);
    }
    ColorMapObject* lmap =
        f.local_map.empty()
            ? nullptr
            : GifMakeMapObject(static_cast<int>(f.local_map.size()), f.local_map.data());
    EXPECT_EQ(EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, f.interlace, lmap), GIF_OK);
    GifFreeMapObject(lmap);
    std::vector<int> rows;
    if (f.interlace) {
      for (int start : {0, 4, 2, 1})
        for (int y = start; y < f.height; y += start == 0 ? 8 : start * 2) rows.push_back(y);
    } else {
      for (int y = 0; y < f.height; ++y) rows.push_back(y);
    }
    for (int y : rows) {
      std::vector<GifPixelType> line(f.pixels.begin() + y * f.width,
                                     f.pixels.begin() + (y + 1) * f.width);
      EXPECT_EQ(EGifPutLine(gif, line.data(), f.width), GIF_OK);
    }
  }
  EXPECT_EQ(EGifCloseFile(gif, &error), GIF_OK);
  return out;
}

// A 2x2 picture, one frame, red green / blue white. Byte layout: 6 stamp, 7 screen
// descriptor, 12 global map, then the image descriptor at 25.
Bytes small_gif() {
  return build_gif(2, 2, kMap, {{.width = 2, .height = 2, .pixels = {0, 1, 2, 3}}});
}
constexpr std::size_t kImageDescAt = 25;

void put_u16(Bytes& b, std::size_t at, int v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

std::vector<std::uint32_t> pixels_of(const GifFrame& f) {
  return plain_pixels(f.image);
}

TEST(GifDecode, OpaquePicture) {
  const GifPicture pic = decode_gif(small_gif(), "ship.gif");
  EXPECT_EQ(pic.width, 2);
  EXPECT_EQ(pic.height, 2);
  ASSERT_EQ(pic.frames.size(), 1u);
  EXPECT_FALSE(pic.animated());
  EXPECT_EQ(pic.frames[0].delay_ms, 0);
  EXPECT_EQ(pic.frames[0].image.width, 2);
  EXPECT_EQ(pixels_of(pic.frames[0]), (std::vector<std::uint32_t>{kRed, kGreen, kBlue, kWhite}));
}

TEST(GifDecode, TransparentIndexAndUncoveredScreenAreClear) {
  // 3x1 screen, 2x1 frame at x=1 whose second pixel is the transparent index.
  const Bytes gif = build_gif(
      3, 1, kMap, {{.left = 1, .width = 2, .pixels = {2, 1}, .control = true, .transparent = 1}});
  EXPECT_EQ(pixels_of(decode_gif(gif, "t.gif").frames[0]),
            (std::vector<std::uint32_t>{kClear, kBlue, kClear}));
}

TEST(GifDecode, InterlacedRowsLandInPlace) {
  // 11 rows reach every interlace pass; row y is coloured y % 4.
  TestFrame f{.width = 2, .height = 11, .interlace = true};
  std::vector<std::uint32_t> expected;
  const std::uint32_t colour[] = {kRed, kGreen, kBlue, kWhite};
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x) {
      f.pixels.push_back(static_cast<GifPixelType>(y % 4));
      expected.push_back(colour[y % 4]);
    }
  EXPECT_EQ(pixels_of(decode_gif(build_gif(2, 11, kMap, {f}), "i.gif").frames[0]), expected);
}

TEST(GifDecode, LocalColourMapWinsOverGlobalAndMayStandAlone) {
  const std::vector<GifColorType> local = {{1, 2, 3}, {4, 5, 6}};
  const TestFrame f{.width = 2, .pixels = {1, 0}, .local_map = local};
  const std::vector<std::uint32_t> expected = {0xFF040506, 0xFF010203};
  EXPECT_EQ(pixels_of(decode_gif(build_gif(2, 1, kMap, {f}), "l.gif").frames[0]), expected);
  EXPECT_EQ(pixels_of(decode_gif(build_gif(2, 1, {}, {f}), "l.gif").frames[0]), expected);
}

TEST(GifDecode, AnimationDelays) {
  // Zero and one centisecond mean "as fast as the viewer likes"; browsers use 100 ms.
  const Bytes gif = build_gif(1, 1, kMap,
                              {{.pixels = {0}, .control = true, .delay_cs = 7},
                               {.pixels = {1}, .control = true, .delay_cs = 0},
                               {.pixels = {2}, .control = true, .delay_cs = 1},
                               {.pixels = {3}}});
  const GifPicture pic = decode_gif(gif, "a.gif");
  ASSERT_EQ(pic.frames.size(), 4u);
  EXPECT_TRUE(pic.animated());
  const int delays[] = {70, 100, 100, 100};
  const std::uint32_t colours[] = {kRed, kGreen, kBlue, kWhite};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(pic.frames[i].delay_ms, delays[i]) << "frame " << i;
    EXPECT_EQ(pic.frames[i].image.at(0, 0), colours[i]) << "frame " << i;
  }
}

TEST(GifDecode, DisposalMethods) {
  // Frame 1 paints the 3x1 screen red. Frame 2 paints green at x=1 with the disposal under
  // test. Frame 3 paints blue at x=2, showing what the disposal left at x=1.
  struct Case {
    int disposal;
    std::uint32_t left_at_x1;
  };
  for (const Case c : {Case{0, kGreen}, Case{1, kGreen}, Case{2, kClear}, Case{3, kRed}}) {
    SCOPED_TRACE("disposal " + std::to_string(c.disposal));
    const Bytes gif =
        build_gif(3, 1, kMap,
                  {{.width = 3, .pixels = {0, 0, 0}},
                   {.left = 1, .pixels = {1}, .control = true, .disposal = c.disposal},
                   {.left = 2, .pixels = {2}}});
    const GifPicture pic = decode_gif(gif, "d.gif");
    ASSERT_EQ(pic.frames.size(), 3u);
    EXPECT_EQ(pixels_of(pic.frames[0]), (std::vector<std::uint32_t>{kRed, kRed, kRed}));
    // A frame's own disposal only shows once the next frame is painted.
    EXPECT_EQ(pixels_of(pic.frames[1]), (std::vector<std::uint32_t>{kRed, kGreen, kRed}));
    EXPECT_EQ(pixels_of(pic.frames[2]), (std::vector<std::uint32_t>{kRed, c.left_at_x1, kBlue}));
  }
}

TEST(GifDecode, RestorePreviousUnderTransparentPixels) {
  // Frame 2 (restore previous) has a transparent hole; frame 3 must see frame 1's pixels.
  const Bytes gif =
      build_gif(2, 1, kMap,
                {{.width = 2, .pixels = {0, 1}},
                 {.width = 2, .pixels = {2, 3}, .control = true, .transparent = 3, .disposal = 3},
                 {.pixels = {3}}});
  const GifPicture pic = decode_gif(gif, "p.gif");
  EXPECT_EQ(pixels_of(pic.frames[1]), (std::vector<std::uint32_t>{kBlue, kGreen}));
  EXPECT_EQ(pixels_of(pic.frames[2]), (std::vector<std::uint32_t>{kWhite, kGreen}));
}

Bytes truncated(Bytes b, std::size_t size) {
  b.resize(size);
  return b;
}

Bytes patched(Bytes b, std::size_t at, int v) {
  put_u16(b, at, v);
  return b;
}

// The global map says 2 colours but the pixels (written against 4) use index 3.
Bytes with_short_global_map() {
  Bytes b = small_gif();
  b[10] = static_cast<std::uint8_t>(b[10] & ~7);  // global map size 2^(0+1)
  b.erase(b.begin() + 13 + 6, b.begin() + 13 + 12);
  return b;
}

// No global map at all and none local.
Bytes without_colour_map() {
  Bytes b = small_gif();
  b[10] = static_cast<std::uint8_t>(b[10] & ~0x80);
  b.erase(b.begin() + 13, b.begin() + 13 + 12);
  return b;
}

Bytes without_image() {
  Bytes b = small_gif();
  b.resize(kImageDescAt);
  b.push_back(0x3B);
  return b;
}

Bytes with_bad_control_length() {
  Bytes b = build_gif(1, 1, kMap, {{.pixels = {0}, .control = true}});
  b[kImageDescAt + 2] = 3;  // 0x21 0xF9 <len>
  return b;
}

TEST(GifDecode, RefusesBadData) {
  const Bytes good = small_gif();
  const Bytes anim = build_gif(2, 1, kMap,
                               {{.width = 2, .pixels = {0, 1}, .control = true, .delay_cs = 5},
                                {.width = 2, .pixels = {1, 0}}});
  struct Case {
    const char* what;
    Bytes bytes;
    const char* message;
  };
  const Case cases[] = {
      {"empty", {}, "x.gif: empty file"},
      {"wrong magic", Bytes{'P', 'N', 'G', '8', '9', 'a', 0, 0, 0, 0, 0, 0, 0},
       "x.gif: not a GIF picture"},
      {"short non-GIF", Bytes{'B', 'M'}, "x.gif: not a GIF picture"},
      {"cut in the stamp", truncated(good, 4), "x.gif: truncated"},
      {"cut in the screen descriptor", truncated(good, 10), "x.gif: truncated"},
      {"cut in the global map", truncated(good, 20), "x.gif: truncated"},
      {"cut in the image descriptor", truncated(good, kImageDescAt + 5), "x.gif: truncated"},
      {"cut in the pixel data", truncated(good, good.size() - 4), "x.gif: truncated"},
      {"cut before the trailer", truncated(good, good.size() - 1), "x.gif: truncated"},
      {"cut in the second frame", truncated(anim, anim.size() - 6), "x.gif: truncated"},
      {"huge screen", patched(patched(good, 6, 20000), 8, 20000),
       "x.gif: picture too large to decode (20000x20000, 1 frame take over 64 MiB)"},
      {"screen just over the budget", patched(patched(good, 6, 4097), 8, 4097),
       "x.gif: picture too large to decode (4097x4097"},
      {"zero-width screen", patched(good, 6, 0), "x.gif: picture has no area (0x2)"},
      {"frame claiming 65535x65535",
       patched(patched(good, kImageDescAt + 5, 65535), kImageDescAt + 7, 65535),
       "x.gif: picture too large to decode (2x2, 1 frame"},
      {"frame taller than its data", patched(good, kImageDescAt + 7, 3), "x.gif: truncated"},
      {"zero-size frame", patched(good, kImageDescAt + 5, 0), "frame 1 has no area (0x2)"},
      {"no colour map", without_colour_map(), "frame 1 has no colour map"},
      {"index beyond colour map", with_short_global_map(), "beyond its colour map of 2"},
      {"bad control extension", with_bad_control_length(), "bad graphic control extension"},
      {"no image", without_image(), "x.gif: no picture"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      decode_gif(c.bytes, "x.gif");
      ADD_FAILURE() << "decoded";
    } catch (const EInvalidGraphic& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(GifDecode, ManyFramesAreBoundOnlyByTheBudget) {
  const std::vector<TestFrame> many(1500, TestFrame{.pixels = {0}});
  EXPECT_EQ(decode_gif(build_gif(1, 1, kMap, many), "m.gif").frames.size(), 1500u);
  // Each frame is kept as a whole screen, so tiny frames on a big screen add up: a 16 MiB
  // screen is painted while two frames are kept, not three.
  const std::vector<TestFrame> tiny(3, TestFrame{.pixels = {0}});
  EXPECT_EQ(decode_gif(build_gif(2048, 2048, kMap, {tiny.begin(), tiny.begin() + 2}), "big.gif")
                .frames.size(),
            2u);
  try {
    decode_gif(build_gif(2048, 2048, kMap, tiny), "big.gif");
    ADD_FAILURE() << "decoded";
  } catch (const EInvalidGraphic& e) {
    EXPECT_STREQ(e.what(),
                 "big.gif: picture too large to decode (2048x2048, 3 frames take over 64 MiB)");
  }
}

TEST(GifDecode, FramesReachingOutsideTheScreenAreClipped) {
  // The 2x2 image moved one pixel right, then a second frame of the same image that lies
  // almost wholly outside and is restored to the background: only what was on the screen
  // is painted and cleared.
  Bytes right = patched(small_gif(), kImageDescAt + 1, 1);
  GifPicture pic = decode_gif(right, "r.gif");
  EXPECT_EQ(pixels_of(pic.frames[0]), (std::vector<std::uint32_t>{kClear, kRed, kClear, kBlue}));

  const TestFrame whole{.width = 2,
                        .height = 2,
                        .pixels = {0, 1, 2, 3},
                        .control = true,
                        .delay_cs = 10,
                        .disposal = 2};
  Bytes two = build_gif(2, 2, kMap, {whole, whole});
  // The second image descriptor, just after the second control extension: move it to
  // (1,1) so one pixel of it shows.
  std::size_t second = 0;
  for (std::size_t at = 8, seen = 0; at < two.size() && second == 0; ++at)
    if (two[at] == 0x2C && two[at - 8] == 0x21 && two[at - 7] == 0xF9 && ++seen == 2) second = at;
  ASSERT_NE(second, 0u);
  two = patched(patched(two, second + 1, 1), second + 3, 1);
  pic = decode_gif(two, "two.gif");
  ASSERT_EQ(pic.frames.size(), 2u);
  EXPECT_EQ(pixels_of(pic.frames[1]), (std::vector<std::uint32_t>{kClear, kClear, kClear, kRed}));
}

class GifFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("kv_gif_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string write(const std::string& name, const Bytes& bytes) {
    const std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  static std::string error_of(const std::string& path) {
    try {
      load_gif_file(path);
    } catch (const EInvalidGraphic& e) {
      return e.what();
    }
    return "loaded";
  }

  std::filesystem::path dir_;
};

TEST_F(GifFileTest, LoadsAFile) {
  const GifPicture pic = load_gif_file(write("ok.gif", small_gif()));
  EXPECT_EQ(pixels_of(pic.frames[0]), (std::vector<std::uint32_t>{kRed, kGreen, kBlue, kWhite}));
}

TEST_F(GifFileTest, AFileOver16MiBLoads) {
  // A comment of 17 MiB before the trailer: the size of the file alone is no reason to refuse it.
  Bytes bytes = small_gif();
  bytes.pop_back();
  bytes.insert(bytes.end(), {0x21, 0xFE});
  for (int i = 0; i < 17 * 4112; ++i) {
    bytes.push_back(255);
    bytes.insert(bytes.end(), 255, 'x');
  }
  bytes.insert(bytes.end(), {0x00, 0x3B});
  const GifPicture pic = load_gif_file(write("long.gif", bytes));
  EXPECT_EQ(pixels_of(pic.frames[0]), (std::vector<std::uint32_t>{kRed, kGreen, kBlue, kWhite}));
}

TEST_F(GifFileTest, FileErrorsNameThePath) {
  const std::string missing = (dir_ / "missing.gif").string();
  EXPECT_EQ(error_of(missing), missing + ": file not found");
  EXPECT_EQ(error_of(dir_.string()), dir_.string() + ": is a directory");
  const std::string empty = write("empty.gif", {});
  EXPECT_EQ(error_of(empty), empty + ": empty file");
  const std::string text = write("text.gif", {'h', 'e', 'l', 'l', 'o', '!', '!'});
  EXPECT_EQ(error_of(text), text + ": not a GIF picture");
}

// ---- The image data's codes, against giflib's own decoder

// A map whose every entry is its own colour, so a pixel gives back its index.
std::vector<GifColorType> ramp_map(int colours) {
  std::vector<GifColorType> map;
  for (int i = 0; i < colours; ++i)
    map.push_back({static_cast<GifByteType>(i), 0, static_cast<GifByteType>(255 - i)});
  return map;
}

int read_bytes(GifFileType* gif, GifByteType* out, int len) {
  auto* in = static_cast<std::pair<const Bytes*, std::size_t>*>(gif->UserData);
  const int n = static_cast<int>(std::min<std::size_t>(len, in->first->size() - in->second));
  std::copy_n(in->first->data() + in->second, n, out);
  in->second += static_cast<std::size_t>(n);
  return n;
}

// The first image's indices as giflib decodes them; empty if giflib refuses.
std::vector<int> giflib_indices(const Bytes& gif) {
  std::pair<const Bytes*, std::size_t> in{&gif, 0};
  int error = 0;
  GifFileType* g = DGifOpen(&in, read_bytes, &error);
  if (g == nullptr) return {};
  std::vector<int> out;
  if (DGifSlurp(g) == GIF_OK && g->ImageCount > 0) {
    const SavedImage& image = g->SavedImages[0];
    out.assign(image.RasterBits, image.RasterBits + image.ImageDesc.Width * image.ImageDesc.Height);
  }
  DGifCloseFile(g, &error);
  return out;
}

std::vector<int> our_indices(const Bytes& gif) {
  const GifPicture pic = decode_gif(gif, "lzw.gif");
  std::vector<int> out;
  for (int y = 0; y < pic.height; ++y)
    for (int x = 0; x < pic.width; ++x) out.push_back((pic.frames[0].image.at(x, y) >> 16) & 0xFF);
  return out;
}

TEST(GifLzwDecode, MatchesGiflibOnItsOwnEncoding) {
  struct Case {
    const char* what;
    int width, height, colours;
    int (*pixel)(int x, int y, int colours);
  };
  const Case cases[] = {
      // Random pixels fill the code table again and again: clear codes, 12-bit codes.
      {"noise of 256 colours", 300, 300, 256,
       [](int x, int y, int c) {
         return static_cast<int>((x * 2654435761u ^ y * 40503u) >> 7) % c;
       }},
      {"noise of 2 colours", 257, 64, 2,
       [](int x, int y, int c) { return (x * 7 + y * 13 + x * y) % c; }},
      // One colour: each code a pixel longer than the last, thousands long.
      {"flat", 640, 480, 4, [](int, int, int) { return 3; }},
      {"stripes of 16 colours", 333, 77, 16, [](int x, int, int c) { return x / 5 % c; }},
      {"glyph-like runs", 608, 120, 8,
       [](int x, int y, int c) { return (x % 38 < 3 && y % 39 < 20) ? 1 : c - 1; }},
      {"one pixel", 1, 1, 2, [](int, int, int) { return 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestFrame f{.width = c.width, .height = c.height};
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x)
        f.pixels.push_back(static_cast<GifPixelType>(c.pixel(x, y, c.colours)));
    const Bytes gif = build_gif(c.width, c.height, ramp_map(c.colours), {f});
    const std::vector<int> want(f.pixels.begin(), f.pixels.end());
    ASSERT_EQ(giflib_indices(gif), want);
    EXPECT_EQ(our_indices(gif), want);
  }
}

// Codes packed as a GIF packs them, least significant bit first, each at the
// width a reader takes it at: the minimum code size plus one, one more bit
// each time the next code to define reaches a power of two, up to 12.
Bytes image_data_gif(int width, int height, int min_code_size, const std::vector<unsigned>& codes) {
  const unsigned clear = 1u << min_code_size;
  Bytes data;
  std::uint32_t acc = 0;
  int acc_bits = 0, bits = min_code_size + 1;
  unsigned next = clear + 2;
  bool first = true;
  for (const unsigned code : codes) {
    acc |= code << acc_bits;
    for (acc_bits += bits; acc_bits >= 8; acc_bits -= 8, acc >>= 8)
      data.push_back(static_cast<std::uint8_t>(acc));
    if (code == clear) {
      bits = min_code_size + 1;
      next = clear + 2;
      first = true;
      continue;
    }
    if (!first && next < 4096 && ++next == (1u << bits) && bits < 12) ++bits;
    first = false;
  }
  if (acc_bits > 0) data.push_back(static_cast<std::uint8_t>(acc));
  Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0xF7, 0, 0};
  put_u16(gif, 6, width);
  put_u16(gif, 8, height);
  for (const GifColorType& c : ramp_map(256)) gif.insert(gif.end(), {c.Red, c.Green, c.Blue});
  gif.insert(gif.end(), {0x2C, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  put_u16(gif, gif.size() - 5, width);
  put_u16(gif, gif.size() - 3, height);
  gif.push_back(static_cast<std::uint8_t>(min_code_size));
  for (std::size_t at = 0; at < data.size(); at += 255) {
    const std::size_t n = std::min<std::size_t>(255, data.size() - at);
    gif.push_back(static_cast<std::uint8_t>(n));
    gif.insert(gif.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
               data.begin() + static_cast<std::ptrdiff_t>(at + n));
  }
  gif.insert(gif.end(), {0, 0x3B});
  return gif;
}

TEST(GifLzwDecode, StreamsNoEncoderHereWrites) {
  struct Case {
    const char* what;
    int width, min_code_size;
    std::vector<unsigned> codes;
  };
  // Every code after the first defines one more, until the table is full at
  // 4096; an encoder may then go on without clearing, at 12 bits.
  std::vector<unsigned> full = {256};
  for (unsigned i = 0; i < 3839 + 10; ++i) full.push_back(i % 256);
  full.push_back(4095);
  full.push_back(257);
  const Case cases[] = {
      {"the code being defined, twice over", 6, 2, {4, 1, 6, 7, 5}},
      {"a table filled and used without clearing", 3839 + 10 + 2, 8, full},
      {"no clear code first", 3, 2, {2, 3, 6, 5}},
      {"clear codes anywhere", 5, 2, {4, 1, 4, 4, 2, 6, 4, 3, 4, 5}},
      {"codes after the last pixel", 2, 2, {4, 1, 2, 7, 7, 7, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes gif = image_data_gif(c.width, 1, c.min_code_size, c.codes);
    const std::vector<int> want = giflib_indices(gif);
    ASSERT_EQ(want.size(), static_cast<std::size_t>(c.width));
    EXPECT_EQ(our_indices(gif), want);
  }
}

TEST(GifLzwDecode, RefusesCodesNoPictureHas) {
  struct Case {
    const char* what;
    int width;
    std::vector<unsigned> codes;
  };
  const Case cases[] = {
      {"a code beyond the one being defined", 4, {4, 1, 7, 5}},
      {"a defined-looking code straight after a clear", 4, {4, 6, 5}},
      {"the end code before the last pixel", 4, {4, 1, 2, 5}},
      {"no codes at all", 4, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      decode_gif(image_data_gif(c.width, 1, 2, c.codes), "x.gif");
      ADD_FAILURE() << "decoded";
    } catch (const EInvalidGraphic& e) {
      EXPECT_NE(std::string(e.what()).find("x.gif: truncated or corrupt GIF data (frame 1: "),
                std::string::npos)
          << e.what();
    }
  }
}

// The game keeps its built-in pictures as palette indices where they fit:
// every pixel reads and paints back the same, and a picture of more than 256
// colours stays as it was.
TEST(PictureStorage, CompactKeepsEveryPixel) {
  struct Case {
    const char* name;
    int colours;
    bool indexed;
  };
  for (const Case& c : {Case{"one colour", 1, true}, Case{"clear and opaque", 2, true},
                        Case{"256 colours", 256, true}, Case{"257 colours", 257, false}}) {
    SCOPED_TRACE(c.name);
    RgbaImage img{40, 30, {}, {}, {}};
    for (int i = 0; i < img.width * img.height; ++i) {
      const std::uint32_t n = static_cast<std::uint32_t>(i * 7 % c.colours);
      img.pixels.push_back(n == 0 ? kClear : 0xFF000000u | (n * 0x010203u));
    }
    const RgbaImage plain = img;
    compact(img);
    EXPECT_EQ(img.indexed(), c.indexed);
    EXPECT_EQ(plain_pixels(img), plain.pixels);
    std::vector<std::uint32_t> a(64 * 48, 0x123456), b = a;
    Painter(Surface{a.data(), 64, 48, 64}, Rect::of(0, 0, 64, 48))
        .image(plain, 3, 5, Rect::of(0, 0, 64, 48));
    Painter(Surface{b.data(), 64, 48, 64}, Rect::of(0, 0, 64, 48))
        .image(img, 3, 5, Rect::of(0, 0, 64, 48));
    EXPECT_EQ(a, b) << "painted differently";
    Painter(Surface{a.data(), 64, 48, 64}, Rect::of(0, 0, 64, 48))
        .stretched(plain, Rect::of(1, 2, 61, 45));
    Painter(Surface{b.data(), 64, 48, 64}, Rect::of(0, 0, 64, 48))
        .stretched(img, Rect::of(1, 2, 61, 45));
    EXPECT_EQ(a, b) << "stretched differently";
  }
}

}  // namespace
}  // namespace kv
