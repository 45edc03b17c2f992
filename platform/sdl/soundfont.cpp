#include "platform/sdl/soundfont.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <utility>

namespace kv {

namespace {

// TimGM6mb first: the theme's levels were set against it, so another font
// installed beside it must not change how the game sounds on Debian.
constexpr const char* kKnownPlaces[] = {
    // Debian and Ubuntu: the packages' own files, then the alternatives' links.
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf3/default-GM.sf3",
    // Fedora and Arch (fluid-soundfont-gm, soundfont-fluid).
    "/usr/share/soundfonts/FluidR3_GM.sf2",
    "/usr/share/soundfonts/FluidR3_GM.sf3",
    // FluidSynth's default, as packaged and as built from source.
    "/usr/share/soundfonts/default.sf2",
    "/usr/local/share/soundfonts/default.sf2",
};

std::uint32_t le32(const std::array<char, 12>& b, int at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b[at + i]);
  return v;
}

}  // namespace

std::vector<std::string> soundfont_candidates(const char* sdl_soundfonts) {
  std::vector<std::string> out;
  if (sdl_soundfonts != nullptr) {
    std::string path;
    for (const char* p = sdl_soundfonts;; ++p) {
      if (*p == ':' || *p == ';' || *p == '\0') {
        if (!path.empty() && std::find(out.begin(), out.end(), path) == out.end()) {
          out.push_back(path);
        }
        path.clear();
        if (*p == '\0') break;
      } else {
        path += *p;
      }
    }
  }
  for (const char* place : kKnownPlaces) {
    if (std::find(out.begin(), out.end(), place) == out.end()) out.emplace_back(place);
  }
  return out;
}

// Only the chunk headers are read, not the samples: a RIFF "sfbk" form with
// the INFO, sdta and pdta lists, each holding the chunks a synthesizer needs,
// all inside the file, the preset tables in whole records. FluidSynth would
// otherwise be the first to notice a damaged font, and would leave the theme
// silent with a stream of complaints about presets instead of one clear word.
std::string soundfont_problem(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return "missing";
  if (!std::filesystem::is_regular_file(path, ec)) return "not a file";
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  std::ifstream in(path, std::ios::binary);
  if (ec || !in) return "unreadable";
  std::array<char, 12> head{};
  if (!in.read(head.data(), head.size()) || std::memcmp(head.data(), "RIFF", 4) != 0 ||
      std::memcmp(head.data() + 8, "sfbk", 4) != 0) {
    return "not a SoundFont file";
  }
  const std::uintmax_t riff_end = 8 + std::uintmax_t{le32(head, 4)};
  if (riff_end > size) return "truncated";

  // Every chunk met, by "list/chunk" name, with its size.
  std::map<std::string, std::uintmax_t> chunks;
  bool bad = false;
  auto walk = [&](std::uintmax_t at, std::uintmax_t end, const std::string& list, auto& self) {
    while (!bad && at + 8 <= end) {
      in.seekg(static_cast<std::streamoff>(at));
      if (!in.read(head.data(), head.size())) return bad = true;
      const std::uintmax_t body = le32(head, 4);
      if (at + 8 + body > end) return bad = true;
      const std::string id(head.data(), 4);
      if (list.empty() && id == "LIST" && body >= 4) {
        self(at + 12, at + 8 + body, std::string(head.data() + 8, 4), self);
      } else {
        chunks[list + "/" + id] = body;
      }
      at += 8 + body + (body & 1);  // chunks are padded to an even length
    }
    return bad;
  };
  if (walk(12, riff_end, "", walk)) return "truncated";

  // The preset tables are arrays of fixed-size records, a terminal one last.
  static constexpr std::pair<const char*, int> kTables[] = {
      {"pdta/phdr", 38}, {"pdta/pbag", 4},  {"pdta/pmod", 10}, {"pdta/pgen", 4}, {"pdta/inst", 22},
      {"pdta/ibag", 4},  {"pdta/imod", 10}, {"pdta/igen", 4},  {"pdta/shdr", 46}};
  if (!chunks.contains("INFO/ifil") || !chunks.contains("sdta/smpl")) return "incomplete";
  for (const auto& [name, record] : kTables) {
    const auto it = chunks.find(name);
    if (it == chunks.end()) return "incomplete";
    if (it->second % record != 0) return "damaged";
  }
  if (chunks["pdta/phdr"] < 2 * 38 || chunks["pdta/shdr"] < 2 * 46) return "no instruments";
  return {};
}

SoundFontSearch find_soundfont(const char* sdl_soundfonts,
                               const std::function<std::string(const std::string&)>& problem) {
  SoundFontSearch search;
  for (const std::string& path : soundfont_candidates(sdl_soundfonts)) {
    const std::string why = problem(path);
    if (why.empty()) {
      search.found = path;
      search.looked.push_back(path);
      return search;
    }
    // A missing file is the usual case and needs no comment; anything else
    // is worth a player's attention.
    search.looked.push_back(why == "missing" ? path : path + " [" + why + "]");
  }
  return search;
}

std::string no_soundfont_message(const SoundFontSearch& search) {
  std::string where;
  for (const std::string& place : search.looked) where += (where.empty() ? "" : ", ") + place;
  return "korvalen: no General MIDI soundfont found (looked in " + where +
         "); the theme will be silent";
}

}  // namespace kv
