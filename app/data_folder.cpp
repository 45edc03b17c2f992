#include "app/data_folder.h"

#include <system_error>

#include "platform/native_path.h"

namespace kv {

namespace {

// Either marks a folder of the game's: with one of them missing the game
// still says which file it lacks, as it always did.
const char* const kMarks[] = {"nave.gif", "sfx/Tema.mid"};

bool holds_game_files(const std::string& folder) {
  std::error_code ec;
  for (const char* mark : kMarks)
    if (std::filesystem::is_regular_file(native_path(folder) / mark, ec)) return true;
  return false;
}

std::string current_folder() {
  std::error_code ec;
  const std::filesystem::path here = std::filesystem::current_path(ec);
  return ec ? std::string(".") : reinterpret_cast<const char*>(here.u8string().c_str());
}

}  // namespace

std::vector<std::string> data_folders(const std::string& exe_folder) {
  std::vector<std::string> out{current_folder()};
  if (exe_folder.empty()) return out;
  out.push_back(exe_folder);
#ifdef KORVALEN_DATA_FROM_GAME
  // An installed program sits apart from its data (games/ and share/).
  const std::filesystem::path installed =
      (native_path(exe_folder) / KORVALEN_DATA_FROM_GAME).lexically_normal();
  out.emplace_back(reinterpret_cast<const char*>(installed.u8string().c_str()));
#endif
  return out;
}

std::optional<std::string> find_data_folder(const std::vector<std::string>& folders) {
  for (const std::string& f : folders)
    if (holds_game_files(f)) return f;
  return std::nullopt;
}

std::string no_data_message(const std::vector<std::string>& folders) {
  std::string s = "cannot find the game's pictures and sounds (nave.gif, sfx/); looked in:";
  for (const std::string& f : folders) s += "\n  " + f;
  s += "\nName their folder with --data-dir DIR.";
  return s;
}

}  // namespace kv
