#include "platform/native_path.h"

#include <direct.h>
#include <windows.h>
// windows.h first: shellapi.h uses its types.
#include <shellapi.h>

namespace kv {

std::filesystem::path native_path(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

namespace {

std::string to_utf8(const wchar_t* wide) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return {};
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, out.data(), n, nullptr, nullptr);
  out.pop_back();  // the terminating NUL
  return out;
}

}  // namespace

std::vector<std::string> utf8_arguments(int argc, char** argv) {
  int n = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &n);
  // Should Windows fail to split its own command line, the narrow one is all
  // there is.
  if (wide == nullptr || n != argc) {
    if (wide != nullptr) LocalFree(wide);
    return {argv, argv + argc};
  }
  std::vector<std::string> args;
  args.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) args.push_back(to_utf8(wide[i]));
  LocalFree(wide);
  return args;
}

int enter_folder(const std::string& utf8) {
  return _wchdir(native_path(utf8).c_str());
}

}  // namespace kv
