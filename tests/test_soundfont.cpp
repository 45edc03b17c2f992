/*
 * Checks how a General MIDI soundfont is chosen and how a candidate file is judged. The search
 * tests give find_soundfont a checker that returns an empty string for a usable path and a reason
 * otherwise, so no real files are needed. They also check that no_soundfont_message lists each
 * place tried with its reason. The file tests build small RIFF outlines in memory from the helpers
 * below, write each to a temporary file and compare the string soundfont_problem returns, where an
 * empty string means the file is accepted.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/sdl/soundfont.h"

namespace kv {
namespace {

// Fixed places the search tries after the variable. The debian and fedora cases show each of the
// first two chosen over kFluidDefault when both are usable.
const std::string kTim = "/usr/share/sounds/sf2/TimGM6mb.sf2";
const std::string kFedora = "/usr/share/soundfonts/FluidR3_GM.sf2";
const std::string kFluidDefault = "/usr/share/soundfonts/default.sf2";

struct SearchCase {
  const char* what;
  // Value of the soundfont variable; nullptr means it is unset.
  const char* sdl_soundfonts;
  // Paths the fake checker accepts; any other path is refused as "missing".
  std::set<std::string> usable;
  // Equal to SearchCase::found; the case fails if the search returns a different path.
  std::string expected;  // empty: none found
};

class SoundFontSearchTest : public testing::TestWithParam<SearchCase> {};

TEST_P(SoundFontSearchTest, TakesTheFirstUsableInOrder) {
  const SearchCase& c = GetParam();
  const SoundFontSearch s = find_soundfont(c.sdl_soundfonts, [&](const std::string& p) {
    // An empty string tells find_soundfont the path is usable; any other text is the reason it was
    // refused.
    return c.usable.count(p) ? std::string() : std::string("missing");
  });
  EXPECT_EQ(s.found, c.expected);
}

// The variable_list case shows that both ':' and ';' split the variable, and that its entries come
// before the fixed places: /c.sf2 wins over kTim.
INSTANTIATE_TEST_SUITE_P(
    Places, SoundFontSearchTest,
    testing::Values(SearchCase{"debian", nullptr, {kTim, kFluidDefault}, kTim},
                    SearchCase{"fedora", nullptr, {kFedora, kFluidDefault}, kFedora},
                    SearchCase{"fluidsynth_default_last", nullptr, {kFluidDefault}, kFluidDefault},
                    SearchCase{"variable_first",
                               "/home/me/gm.sf2",
                               {kTim, "/home/me/gm.sf2"},
                               "/home/me/gm.sf2"},
                    SearchCase{"variable_list", "/a.sf2:/b.sf2;/c.sf2", {"/c.sf2", kTim}, "/c.sf2"},
                    SearchCase{"variable_unusable_falls_through", "/gone.sf2", {kFedora}, kFedora},
                    SearchCase{"empty_variable", "", {kTim}, kTim},
                    SearchCase{"nothing_anywhere", "/gone.sf2", {}, ""}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(SoundFontSearch, MessageNamesEveryPlaceAndWhyAFileWasRefused) {
  const SoundFontSearch s = find_soundfont("/home/me/bad.sf2", [](const std::string& p) {
    return p == "/home/me/bad.sf2" ? std::string("truncated") : std::string("missing");
  });
  const std::string m = no_soundfont_message(s);
  // rfind from position 0 returning 0 is a starts-with test.
  EXPECT_EQ(
      m.rfind("korvalen: no General MIDI soundfont found (looked in /home/me/bad.sf2 [truncated], ",
              0),
      0u)
      << m;
  EXPECT_NE(m.find(kTim), std::string::npos) << m;
  EXPECT_NE(m.find(kFedora), std::string::npos) << m;
  EXPECT_NE(m.find(kFluidDefault), std::string::npos) << m;
  // The message closes with the last fixed place, which ends in ".sf2".
  EXPECT_TRUE(m.ends_with(".sf2); the theme will be silent")) << m;
}

// ---- the file check, on small files written for each case

using Bytes = std::vector<std::uint8_t>;

void tag(Bytes& b, const char* t) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(t[i]));
}
// Little-endian, as RIFF sizes are: 0x12345678 is written 78 56 34 12.
void le32(Bytes& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void chunk(Bytes& b, const char* id, std::uint32_t size) {
  tag(b, id);
  le32(b, size);
  // The body is zeros, padded to an even length as RIFF requires: size 5 adds six bytes after the
  // eight-byte header.
  b.resize(b.size() + size + (size & 1));
}
struct Chunk {
  const char* id;
  std::uint32_t size;
};
void list(Bytes& b, const char* type, const std::vector<Chunk>& chunks) {
  Bytes body;
  tag(body, type);
  for (const Chunk& c : chunks) chunk(body, c.id, c.size);
  tag(b, "LIST");
  // The declared size counts the four-byte type tag as well as the chunks.
  le32(b, static_cast<std::uint32_t>(body.size()));
  for (std::uint8_t x : body) b.push_back(x);
}
// The pdta tables, each two records long (one preset or sample and the
// terminal record), with `change` applied to one of them.
std::vector<Chunk> tables(const char* change = "", std::uint32_t size = 0) {
  // Sizes are two records each: phdr 38, pbag and ibag 4, pmod and imod 10, pgen and igen 4, inst
  // 22, shdr 46 bytes.
  std::vector<Chunk> t = {{"phdr", 76}, {"pbag", 8},  {"pmod", 20}, {"pgen", 8}, {"inst", 44},
                          {"ibag", 8},  {"imod", 20}, {"igen", 8},  {"shdr", 92}};
  // A change with size 0 drops that table; a nonzero size replaces it. For example, pgen 10 is not
  // a whole number of 4-byte records ("damaged"), and phdr 38 leaves only the terminal preset ("no
  // instruments").
  std::erase_if(t, [&](const Chunk& c) { return std::string(c.id) == change && size == 0; });
  for (Chunk& c : t)
    if (std::string(c.id) == change) c.size = size;
  return t;
}
// A small font's outline; `riff_extra` lies about the form's size.
Bytes soundfont(const std::vector<Chunk>& pdta, int riff_extra = 0, bool samples = true) {
  Bytes body;
  tag(body, "sfbk");
  list(body, "INFO", {{"ifil", 4}, {"INAM", 6}});
  list(body, "sdta", samples ? std::vector<Chunk>{{"smpl", 64}} : std::vector<Chunk>{});
  list(body, "pdta", pdta);
  Bytes b;
  tag(b, "RIFF");
  // A negative riff_extra declares a form shorter than its contents, so the last chunk runs past
  // the form's end.
  le32(b, static_cast<std::uint32_t>(static_cast<int>(body.size()) + riff_extra));
  for (std::uint8_t x : body) b.push_back(x);
  return b;
}

struct FileCase {
  const char* what;
  Bytes bytes;
  std::string problem;
};

class SoundFontFileTest : public testing::TestWithParam<FileCase> {};

TEST_P(SoundFontFileTest, ChecksTheOutline) {
  const FileCase& c = GetParam();
  const auto path = std::filesystem::temp_directory_path() /
                    ("korvalen-sf-" + std::to_string(getpid()) + "-" + c.what + ".sf2");
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(c.bytes.data()),
             static_cast<std::streamsize>(c.bytes.size()));
  EXPECT_EQ(soundfont_problem(path.string()), c.problem);
  std::filesystem::remove(path);
}

// Precondition: n is no larger than b.size().
Bytes cut(Bytes b, std::size_t n) {
  b.resize(b.size() - n);
  return b;
}

INSTANTIATE_TEST_SUITE_P(
    Files, SoundFontFileTest,
    testing::Values(FileCase{"whole", soundfont(tables()), ""},
                    FileCase{"empty", {}, "not a SoundFont file"},
                    FileCase{"a_wave_file",
                             [] {
                               Bytes b = soundfont(tables());
                               // Offset 8 follows "RIFF" and the size, so this replaces the form
                               // type "sfbk".
                               std::copy_n("WAVE", 4, b.begin() + 8);
                               return b;
                             }(),
                             "not a SoundFont file"},
                    FileCase{"cut_short", cut(soundfont(tables()), 5), "truncated"},
                    FileCase{"chunk_overruns_form", soundfont(tables(), -4), "truncated"},
                    FileCase{"no_samples", soundfont(tables(), 0, false), "incomplete"},
                    FileCase{"no_sample_headers", soundfont(tables("shdr")), "incomplete"},
                    FileCase{"no_pdta", soundfont({}), "incomplete"},
                    FileCase{"partial_record", soundfont(tables("pgen", 10)), "damaged"},
                    FileCase{"terminal_preset_only", soundfont(tables("phdr", 38)),
                             "no instruments"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(SoundFontFile, MissingAndDirectoryAreRefused) {
  EXPECT_EQ(soundfont_problem("/nonexistent/korvalen.sf2"), "missing");
  EXPECT_EQ(soundfont_problem(std::filesystem::temp_directory_path().string()), "not a file");
}

TEST(SoundFontFile, DebiansFontPassesWhereInstalled) {
  // Skipped rather than failed on systems without this font.
  if (!std::filesystem::exists(kTim)) GTEST_SKIP() << kTim << " is not installed";
  EXPECT_EQ(soundfont_problem(kTim), "");
}

}  // namespace
}  // namespace kv
