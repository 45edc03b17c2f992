/*
 * Reads and writes localStorage through JavaScript that catches every exception. Each answer comes
 * back as a malloc'd UTF-8 string that `take` copies and frees. A load is tagged 'M' for missing,
 * 'K' followed by the value, or 'F' followed by the error, and a save returns "" on success or the
 * error.
 */
#include "platform/web/web_storage.h"

#include <emscripten.h>

#include <cstdlib>
#include <memory>

// Each answer is a string from malloc, its first letter telling what it is.
// clang-format off
EM_JS(char*, kv_load_item, (const char* key), {
  let out;
  try {
    const v = localStorage.getItem(UTF8ToString(key));
    // The tag keeps an empty stored value apart from a missing one: "" gives "K", absent gives
    // "M".
    out = v === null ? 'M' : 'K' + v;
  } catch (e) {
    out = 'F' + e;
  }
  const n = lengthBytesUTF8(out) + 1;
  const p = _malloc(n);
  stringToUTF8(out, p, n);
  return p;
});

EM_JS(char*, kv_save_item, (const char* key, const char* value), {
  let out = "";
  try {
    localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
  } catch (e) {
    // When the error has no text, the fallback keeps a failure from reading as the "" of success.
    out = String(e) || 'refused';
  }
  const n = lengthBytesUTF8(out) + 1;
  const p = _malloc(n);
  stringToUTF8(out, p, n);
  return p;
});

// clang-format on

namespace kv::page {

namespace {

std::string take(char* text) {
  const std::unique_ptr<char, decltype(&std::free)> owned(text, &std::free);
  return owned.get();
}

}  // namespace

Stored load_item(const std::string& key) {
  const std::string got = take(kv_load_item(key.c_str()));
  using S = Stored::Status;
  // An answer tagged with neither letter, that is 'M', counts as Missing.
  const S status = got.starts_with('K') ? S::Ok : got.starts_with('F') ? S::Failed : S::Missing;
  // The tag letter is stripped, so "Kabc" yields "abc" and "M" yields "".
  return {status, got.empty() ? std::string() : got.substr(1)};
}

std::string save_item(const std::string& key, const std::string& value) {
  return take(kv_save_item(key.c_str(), value.c_str()));
}

}  // namespace kv::page
