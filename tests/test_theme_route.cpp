#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/decode_budget.h"
#include "platform/sha256.h"
#include "platform/theme_route.h"

namespace kv {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

Bytes read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
void write_all(const fs::path& p, const Bytes& b) {
  std::ofstream(p, std::ios::binary)
      .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

TEST(Sha256, KnownDigests) {
  struct Case {
    std::string text, digest;
  };
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      // 56 bytes: the length no longer fits the last block, so padding takes two.
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(sha256_hex(Bytes(c.text.begin(), c.text.end())), c.digest) << '"' << c.text << '"';
}

// The build records the digests with CMake's own SHA-256; the game must
// compute the same ones over the same files.
TEST(Sha256, AgreesWithTheBuildOnTheShippedFiles) {
  const fs::path sfx = fs::path(KV_SOURCE_DIR) / "assets" / "sfx";
  EXPECT_EQ(sha256_hex(read_all(sfx / "Tema.mid")), kStockTheme.midi_sha256);
  EXPECT_EQ(sha256_hex(read_all(sfx / "Tema.ogg")), kStockTheme.rendered_sha256);
}

TEST(RenderedPath, SitsBesideTheMidiFile) {
  EXPECT_EQ(rendered_path_for("sfx/Tema.mid"), "sfx/Tema.ogg");
  EXPECT_EQ(rendered_path_for("sfx/Tema.MID"), "sfx/Tema.ogg");
  EXPECT_EQ(rendered_path_for("a.b/Tema"), "a.b/Tema.ogg");
  EXPECT_EQ(rendered_path_for("sfx/Tema.mid", ".mp3"), "sfx/Tema.mp3");
}

// The game's sfx folder copied to a fresh directory, made the current one.
class SfxCopy {
 public:
  SfxCopy() {
    dir_ = fresh_folder();
    fs::copy(fs::path(KV_SOURCE_DIR) / "assets" / "sfx", dir_ / "sfx");
    old_cwd_ = fs::current_path();
    fs::current_path(dir_);
  }
  ~SfxCopy() {
    std::error_code ec;
    fs::current_path(old_cwd_, ec);
    fs::remove_all(dir_, ec);
  }
  SfxCopy(const SfxCopy&) = delete;

  // A new, empty folder of our own under the temporary folder; made by hand
  // since mkdtemp is not on every system.
  static fs::path fresh_folder() {
    std::random_device seed;
    std::mt19937_64 pick(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
      const fs::path dir = fs::temp_directory_path() / ("korvalen-theme-" + std::to_string(pick()));
      if (fs::create_directory(dir)) return dir;
    }
    throw std::runtime_error("cannot make a temporary folder");
  }
  SfxCopy& operator=(const SfxCopy&) = delete;

 private:
  fs::path dir_, old_cwd_;
};

struct RouteCase {
  const char* name;
  std::function<void()> change;
  ThemeRoute route;
  const char* note;  // a part of the debug line; empty: no line
};

void flip_byte(const char* path, std::size_t at) {
  Bytes b = read_all(path);
  b.at(at) ^= 0x01;
  write_all(path, b);
}

class ThemeRouteTable : public testing::TestWithParam<RouteCase> {};

TEST_P(ThemeRouteTable, PicksTheRouteAndSaysWhyItFellBack) {
  const RouteCase& c = GetParam();
  SfxCopy copy;
  c.change();
  const Bytes midi = read_all("sfx/Tema.mid");
  const ThemeChoice choice = choose_theme_route("sfx/Tema.mid", midi, kStockTheme);
  EXPECT_EQ(choice.route, c.route);
  if (c.route == ThemeRoute::Rendered) {
    EXPECT_EQ(choice.rendered, read_all("sfx/Tema.ogg"));
  }
  if (*c.note == '\0') {
    EXPECT_EQ(choice.note, "");
  } else {
    EXPECT_NE(choice.note.find(c.note), std::string::npos) << choice.note;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ThemeRouteTable,
    testing::Values(
        RouteCase{"stock", [] {}, ThemeRoute::Rendered, ""},
        // A player's own theme: still a valid MIDI file, just not ours.
        RouteCase{"replaced_midi", [] { flip_byte("sfx/Tema.mid", 0x1d); }, ThemeRoute::Synth, ""},
        RouteCase{"rendering_missing", [] { fs::remove("sfx/Tema.ogg"); }, ThemeRoute::Synth,
                  "sfx/Tema.ogg is missing"},
        RouteCase{"rendering_one_byte_off", [] { flip_byte("sfx/Tema.ogg", 5000); },
                  ThemeRoute::Synth, "sfx/Tema.ogg is damaged"},
        RouteCase{"rendering_truncated",
                  [] { fs::resize_file("sfx/Tema.ogg", fs::file_size("sfx/Tema.ogg") / 2); },
                  ThemeRoute::Synth, "sfx/Tema.ogg is damaged"},
        // Sparse, so it costs nothing to make; whatever its size, it is not read.
        RouteCase{"rendering_over_the_budget",
                  [] { fs::resize_file("sfx/Tema.ogg", kDecodeBudgetBytes + 1); },
                  ThemeRoute::Synth, "sfx/Tema.ogg is damaged (64 MiB, too large"},
        RouteCase{"rendering_a_folder",
                  [] {
                    fs::remove("sfx/Tema.ogg");
                    fs::create_directory("sfx/Tema.ogg");
                  },
                  ThemeRoute::Synth, "sfx/Tema.ogg is missing"}),
    [](const testing::TestParamInfo<RouteCase>& info) { return std::string(info.param.name); });

// The page's rendering is an MP3 (web_theme.h): the same rule, looked for
// under its own extension, never the desktop's Ogg beside it.
TEST(ThemeRoute, TheRenderingIsLookedForUnderItsOwnExtension) {
  SfxCopy copy;
  const Bytes mp3 = {0xff, 0xf3, 0x90, 0x64, 1, 2, 3};
  write_all("sfx/Tema.mp3", mp3);
  const Bytes midi = read_all("sfx/Tema.mid");
  const RenderedTheme page{kStockTheme.midi_sha256, sha256_hex(mp3), ".mp3"};
  const ThemeChoice choice = choose_theme_route("sfx/Tema.mid", midi, page);
  EXPECT_EQ(choice.route, ThemeRoute::Rendered);
  EXPECT_EQ(choice.rendered, mp3);
  fs::remove("sfx/Tema.mp3");
  const ThemeChoice missing = choose_theme_route("sfx/Tema.mid", midi, page);
  EXPECT_EQ(missing.route, ThemeRoute::Synth);
  EXPECT_EQ(missing.note, "sfx/Tema.mp3 is missing");
}

// A build without a rendering recognises nothing, whatever lies beside the file.
TEST(ThemeRoute, NoRecordedDigestMeansTheSynthesizer) {
  SfxCopy copy;
  const ThemeChoice choice =
      choose_theme_route("sfx/Tema.mid", read_all("sfx/Tema.mid"), RenderedTheme{});
  EXPECT_EQ(choice.route, ThemeRoute::Synth);
  EXPECT_EQ(choice.note, "");
}

}  // namespace
}  // namespace kv
