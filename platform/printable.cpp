/*
 * Turns outside text into strings that are safe to put in messages. printable escapes every byte
 * outside 0x20 to 0x7E. printable_name also keeps well-formed, non-control UTF-8 sequences, which
 * printable_sequence validates. Both stop at a byte limit and add "..." when bytes remain.
 */
#include "platform/printable.h"

#include <cstdint>
#include <cstdio>

namespace kv {

namespace {

void escape(std::string& out, unsigned char c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "\\x%02X", c);
  out += buf;
}

// The length of the well-formed UTF-8 sequence of a printable character that
// starts `s`, or 0.
std::size_t printable_sequence(std::string_view s) {
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  std::size_t n = 0;
  std::uint32_t cp = 0;
  // Lead bytes C0 and C1 could only encode ASCII in an overlong form, and leads above F4 would go
  // past U+10FFFF, so neither starts a sequence here.
  if (b(0) >= 0xC2 && b(0) <= 0xDF) {
    n = 2;
    cp = b(0) & 0x1Fu;
  } else if (b(0) >= 0xE0 && b(0) <= 0xEF) {
    n = 3;
    cp = b(0) & 0x0Fu;
  } else if (b(0) >= 0xF0 && b(0) <= 0xF4) {
    n = 4;
    cp = b(0) & 0x07u;
  }
  if (n == 0 || s.size() < n) return 0;
  for (std::size_t i = 1; i < n; ++i) {
    if ((b(i) & 0xC0u) != 0x80u) return 0;
    cp = cp << 6 | (b(i) & 0x3Fu);
  }
  // For example, E0 80 80 decodes to 0, which is below 0x800, so this overlong form is rejected.
  const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return cp >= 0x80 && cp <= 0x9F ? 0 : n;  // C1 controls are escapes too
}

}  // namespace

std::string printable_name(std::string_view s) {
  constexpr std::size_t kShown = 256;
  std::string out;
  std::size_t i = 0;
  // A sequence that starts before the limit is kept whole, so up to three bytes past the limit may
  // be read.
  while (i < s.size() && i < kShown) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
      ++i;
    } else if (const std::size_t n = c >= 0x80 ? printable_sequence(s.substr(i)) : 0) {
      out.append(s.substr(i, n));
      i += n;
    } else {
      escape(out, c);
      ++i;
    }
  }
  if (i < s.size()) out += "...";
  return out;
}

std::string printable(std::string_view s) {
  constexpr std::size_t kShown = 64;
  std::string out;
  for (std::size_t i = 0; i < s.size() && i < kShown; ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x20 || c >= 0x7F) {
      escape(out, c);
    } else {
      out += static_cast<char>(c);
    }
  }
  if (s.size() > kShown) out += "...";
  return out;
}

}  // namespace kv
