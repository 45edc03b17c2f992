#include "platform/console.h"

#include <windows.h>

#include <cstdio>

namespace kv {

namespace {

// A handle Windows gave the program that leads somewhere: a file, a pipe, a
// console. A windowed program started from cmd.exe gets none.
bool leads_somewhere(DWORD which) {
  const HANDLE h = GetStdHandle(which);
  return h != nullptr && h != INVALID_HANDLE_VALUE && GetFileType(h) != FILE_TYPE_UNKNOWN;
}

}  // namespace

void use_parent_console() {
  const bool out = leads_somewhere(STD_OUTPUT_HANDLE);
  const bool err = leads_somewhere(STD_ERROR_HANDLE);
  if ((out && err) || !AttachConsole(ATTACH_PARENT_PROCESS)) return;
  if (!out && std::freopen("CONOUT$", "w", stdout) == nullptr) return;
  if (!err) std::freopen("CONOUT$", "w", stderr);
}

}  // namespace kv
