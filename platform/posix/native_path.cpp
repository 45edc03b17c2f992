/*
 * On POSIX, UTF-8 text is the native form as it is, so paths, arguments and chdir take it
 * unchanged.
 */
#include "platform/native_path.h"

#include <unistd.h>

namespace kv {

std::filesystem::path native_path(const std::string& utf8) {
  return utf8;
}

std::vector<std::string> utf8_arguments(int argc, char** argv) {
  return {argv, argv + argc};
}

int enter_folder(const std::string& utf8) {
  return chdir(utf8.c_str());
}

}  // namespace kv
