// Which folder may include which. The game sits on the form library and never
// on a machine; the form library knows no game; only the SDL back-end (and the
// tools that measure or attack it) sees SDL. A broken rule is reported with the
// file and line of the include, so the fix is one look away.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One row a folder; a file belongs to the longest folder that holds it.
// `may_include` names folders (a file's own folder is always allowed; "*" is
// any). `sdl`: SDL headers allowed. To add a back-end or a tool, add a row.
struct LayerRule {
  std::string_view folder;
  std::vector<std::string_view> may_include;
  bool sdl = false;
};

const std::vector<LayerRule> kRules = {
    {"platform/", {}},
    {"platform/headless/", {"platform/"}},
    {"platform/posix/", {"platform/"}},
    {"platform/win32/", {"platform/"}},
    {"platform/sdl/", {"platform/"}, true},
    {"platform/web/", {"platform/"}},
    {"ui/", {"platform/"}},
    {"results/", {"platform/", "ui/", "app/"}},
    {"playfield/", {"platform/", "ui/", "app/", "results/"}},
    {"demo/", {"platform/", "app/", "playfield/", "results/"}},
    {"frontend/", {"platform/", "ui/"}},
    {"app/",
     {"platform/", "platform/sdl/", "platform/web/", "ui/", "playfield/", "results/", "demo/",
      "frontend/"}},
    {"tools/",
     {"platform/", "platform/headless/", "ui/", "app/", "playfield/", "results/", "demo/"}},
    {"board/",
     {"platform/", "platform/headless/", "app/", "playfield/", "results/", "demo/", "frontend/"}},
    {"tests/", {"*"}, true},
    {"bench/", {"*"}, true},
    {"fuzz/", {"*"}, true},
};

// Files that keep an exception, each with its reason.
struct Exception {
  std::string_view file;
  std::string_view include;  // a header, or the start of several
  std::string_view why;
};
const std::vector<Exception> kExceptions = {
    {"frontend/local_storage_score.cpp", "platform/web/web_storage.h",
     "the page keeps the best score in the page's own storage"},
};

const LayerRule* layer_of(std::string_view path) {
  const LayerRule* best = nullptr;
  for (const LayerRule& r : kRules)
    if (path.starts_with(r.folder) && (!best || r.folder.size() > best->folder.size())) best = &r;
  return best;
}

bool is_sdl(std::string_view header) {
  return header.starts_with("SDL") || header.starts_with("SDL2/");
}

// Every broken rule in one file's text, as "file:line: what".
std::vector<std::string> violations(std::string_view path, std::istream& text) {
  static const std::regex include_line(R"(^\s*#\s*include\s*([<"])([^">]+)[">])");
  std::vector<std::string> out;
  const LayerRule* from = layer_of(path);
  if (!from) return out;
  std::string line;
  for (int n = 1; std::getline(text, line); ++n) {
    std::smatch m;
    if (!std::regex_search(line, m, include_line)) continue;
    const std::string header = m[2];
    const auto excepted = std::any_of(kExceptions.begin(), kExceptions.end(), [&](auto& e) {
      return e.file == path && header.starts_with(e.include);
    });
    if (excepted) continue;
    const std::string where = std::string(path) + ":" + std::to_string(n) + ": ";
    if (is_sdl(header)) {
      if (!from->sdl) out.push_back(where + "<" + header + "> outside the SDL back-end");
      continue;
    }
    const LayerRule* to = m[1] == "\"" ? layer_of(header) : nullptr;
    if (!to || to == from) continue;
    const auto& ok = from->may_include;
    if (std::find(ok.begin(), ok.end(), "*") != ok.end()) continue;
    if (std::find(ok.begin(), ok.end(), to->folder) == ok.end())
      out.push_back(where + std::string(from->folder) + " may not include " + header);
  }
  return out;
}

std::vector<std::string> violations(std::string_view path, std::string_view text) {
  std::istringstream in{std::string(text)};
  return violations(path, in);
}

struct Case {
  const char* file;
  const char* text;
  const char* expected;  // "" when allowed
};

class LayeringCase : public ::testing::TestWithParam<Case> {};

TEST_P(LayeringCase, IsJudgedByTheTable) {
  const Case& c = GetParam();
  const auto found = violations(c.file, std::string_view(c.text));
  if (*c.expected == '\0') {
    EXPECT_TRUE(found.empty()) << found.front();
  } else {
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.front(), c.expected);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Includes, LayeringCase,
    ::testing::Values(
        Case{"results/unit2.cpp", "#include \"app/project1.h\"\n#include \"playfield/unit1.h\"\n",
             "results/unit2.cpp:2: results/ may not include playfield/unit1.h"},
        Case{"platform/form.cpp", "// x\n  #  include \"results/unit2.h\"\n",
             "platform/form.cpp:2: platform/ may not include results/unit2.h"},
        Case{"platform/form.cpp", "#include \"platform/sdl/sdl_window.h\"\n",
             "platform/form.cpp:1: platform/ may not include platform/sdl/sdl_window.h"},
        Case{"playfield/unit1.cpp", "#include \"platform/headless/headless_backend.h\"\n",
             "playfield/unit1.cpp:1: playfield/ may not include "
             "platform/headless/headless_backend.h"},
        Case{"ui/look.h", "#include \"app/project1.h\"\n",
             "ui/look.h:1: ui/ may not include app/project1.h"},
        Case{"playfield/unit1.cpp", "#include <SDL2/SDL.h>\n",
             "playfield/unit1.cpp:1: <SDL2/SDL.h> outside the SDL back-end"},
        Case{"tools/sim/main.cpp", "#include \"SDL.h\"\n",
             "tools/sim/main.cpp:1: <SDL.h> outside the SDL back-end"},
        Case{"platform/sdl/sdl_audio.cpp", "#include <SDL2/SDL_mixer.h>\n", ""},
        Case{"platform/sdl/sdl_backend.cpp", "#include \"platform/form.h\"\n", ""},
        Case{"playfield/rules.h", "#include \"results/unit2.h\"\n#include \"ui/look.h\"\n", ""},
        Case{"app/main.cpp", "#include \"platform/sdl/sdl_backend.h\"\n", ""},
        Case{"app/main.cpp", "#include \"tools/sim/picture_writers.h\"\n",
             "app/main.cpp:1: app/ may not include tools/sim/picture_writers.h"},
        Case{"demo/tracer.h", "#include \"frontend/front_end.h\"\n",
             "demo/tracer.h:1: demo/ may not include frontend/front_end.h"},
        Case{"frontend/front_end.cpp", "#include \"playfield/unit1.h\"\n",
             "frontend/front_end.cpp:1: frontend/ may not include playfield/unit1.h"},
        Case{"platform/web/web_gamepad.h", "#include \"platform/sdl/sdl_gamepad.h\"\n",
             "platform/web/web_gamepad.h:1: platform/web/ may not include "
             "platform/sdl/sdl_gamepad.h"},
        Case{"tools/sim/main.cpp", "#include \"demo/script_input.h\"\n", ""},
        Case{"bench/floor.cpp", "#include <SDL2/SDL.h>\n", ""},
        Case{"tools/artgen/src/main.cpp", "#include \"canvas.h\"\n", ""}));

// Every file that is compiled belongs to a row of its own: a new folder (a
// room of the game, a back-end under platform/) must say what it may include
// before anything is judged by a row that was written for another.
TEST(Layering, EveryFolderHasItsRow) {
  const fs::path root = KV_SOURCE_DIR;
  std::vector<std::string> unruled;
  for (const auto& top : fs::directory_iterator(root)) {
    const std::string name = top.path().filename().string();
    if (!top.is_directory() || name.starts_with(".") || name.starts_with("build")) continue;
    for (const auto& entry : fs::recursive_directory_iterator(top.path())) {
      const fs::path& p = entry.path();
      if (!entry.is_regular_file() || (p.extension() != ".cpp" && p.extension() != ".h")) continue;
      const std::string rel = p.lexically_relative(root).generic_string();
      const std::string dir = p.parent_path().lexically_relative(root).generic_string() + "/";
      const LayerRule* rule = layer_of(rel);
      if (!rule || (rule->folder == "platform/" && dir != "platform/")) unruled.push_back(dir);
    }
  }
  std::sort(unruled.begin(), unruled.end());
  unruled.erase(std::unique(unruled.begin(), unruled.end()), unruled.end());
  for (const std::string& d : unruled) ADD_FAILURE() << d << " has no row in kRules";
}

// The tree as it stands.
TEST(Layering, TheSourceTreeKeepsEveryRule) {
  const fs::path root = KV_SOURCE_DIR;
  std::vector<std::string> found;
  for (const LayerRule& r : kRules) {
    const fs::path dir = root / r.folder;
    if (!fs::is_directory(dir)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      const fs::path& p = entry.path();
      if (!entry.is_regular_file() || (p.extension() != ".cpp" && p.extension() != ".h")) continue;
      const std::string rel = p.lexically_relative(root).generic_string();
      if (layer_of(rel) != &r) continue;  // judged under its own, deeper row
      std::ifstream in(p);
      for (std::string& v : violations(rel, in)) found.push_back(std::move(v));
    }
  }
  for (const std::string& v : found) ADD_FAILURE() << v;
}

}  // namespace
