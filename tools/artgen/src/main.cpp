// korvalen-artgen OUTDIR: renders every picture the game ships with.
// korvalen-artgen --icons DIR: renders the application icon at each size.
// korvalen-artgen --web-icons DIR: the web page's icons and favicon.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>

#include "gif_writer.h"
#include "label_font.h"
#include "png_writer.h"
#include "sprites.h"

namespace {

// One GIF to write: its place, how its background is written, and a renderer that is only run when
// the loop reaches the entry, so its exceptions are caught there.
struct Output {
  const char* path;  // relative to OUTDIR
  art::Background background;
  std::function<art::Canvas()> render;
};

}  // namespace

int main(int argc, char** argv) {
  // The icon modes need exactly one option and one directory; any other first argument with two
  // arguments falls through to the usage check.
  const bool web = argc == 3 && std::string(argv[1]) == "--web-icons";
  if (argc == 3 && (web || std::string(argv[1]) == "--icons")) {
    try {
      const std::filesystem::path dir(argv[2]);
      // Creates missing parent folders too, and is no error if the directory already exists.
      std::filesystem::create_directories(dir);
      if (web) {
        // The favicon is the 32-pixel window icon; 192 and 512 go through the large-icon drawing.
        art::write_png((dir / "favicon.png").string(), art::icon(32));
        for (int size : {192, 512})
          art::write_png((dir / ("icon-" + std::to_string(size) + ".png")).string(),
                         art::icon(size));
        art::write_png((dir / "icon-maskable-512.png").string(), art::maskable_icon(512));
      } else {
        // 48 and 64 take the single-pixel drawing, 128 and 256 the glowing one.
        for (int size : {32, 48, 64, 128, 256}) {
          const auto file = dir / ("korvalen-" + std::to_string(size) + ".png");
          art::write_png(file.string(), art::icon(size));
        }
      }
    } catch (const std::exception& e) {
      std::fprintf(stderr, "korvalen-artgen: %s\n", e.what());
      // Files written before the failure are left in place.
      return 1;
    }
    return 0;
  }
  // Exit status 2 means wrong usage, 1 a failure while rendering or writing, 0 success.
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTDIR | --icons DIR | --web-icons DIR\n", argv[0]);
    return 2;
  }
  using art::Background;
  constexpr auto kClear = Background::kTransparent;
  // Written in this order; the first exception stops the rest. Only the starfield and the icon are
  // written with an opaque background.
  const Output outputs[] = {
      {"nave.gif", kClear, [] { return art::fighter(1); }},
      {"navea.gif", kClear, [] { return art::fighter(1).rotated(2); }},
      {"navei.gif", kClear, [] { return art::fighter(1).rotated(3); }},
      {"naved.gif", kClear, [] { return art::fighter(1).rotated(1); }},
      {"navedestruida.gif", kClear, art::wrecked_fighter},
      {"formdata/starfield.gif", Background::kOpaque, art::starfield},
      {"formdata/ship.gif", kClear, [] { return art::fighter(1); }},
      {"formdata/boss.gif", kClear, art::boss},
      {"formdata/cruiser1.gif", kClear, art::red_saucer},
      {"formdata/cruiser2.gif", kClear, art::crystal_craft},
      {"formdata/cruiser3.gif", kClear, art::lander},
      {"formdata/cruiser4.gif", kClear, art::purple_saucer},
      {"formdata/cruiser5.gif", kClear, art::wasp_craft},
      {"formdata/cruiser6.gif", kClear, art::green_craft},
      {"formdata/planet1.gif", kClear, [] { return art::red_planet(166, 163, 80.5f); }},
      {"formdata/planet2.gif", kClear, [] { return art::blue_planet(162, 162, 80.0f); }},
      {"formdata/portrait.gif", kClear, art::portrait},
      {"formdata/title.gif", kClear, art::title},
      {"formdata/pilot.gif", kClear, art::pilot},
      {"formdata/icon.gif", Background::kOpaque, [] { return art::icon(32); }},
      {"formdata/font13.gif", kClear, [] { return art::label_font_sheet(13); }},
      {"formdata/font16.gif", kClear, [] { return art::label_font_sheet(16); }},
      {"formdata/font37.gif", kClear, [] { return art::label_font_sheet(37); }},
  };

  try {
    const std::filesystem::path root = argv[1];
    for (const auto& out : outputs) {
      const std::filesystem::path file = root / out.path;
      // Creates the formdata folder the first time an entry needs it.
      std::filesystem::create_directories(file.parent_path());
      art::write_gif(file.string(), out.render(), out.background);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "korvalen-artgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
