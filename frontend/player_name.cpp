/*
 * Decides which characters a name may hold and brings a typed name to one form: trimmed at both
 * ends, inner runs of spaces made one, at most kMaxNameChars code points. All reading goes through
 * next_latin1, which takes code points only up to U+00FF, so anything above fails the name or
 * becomes '?' for the label face.
 */
#include "frontend/player_name.h"

namespace kv {

namespace {

// One code point of well-formed UTF-8 up to U+00FF, or -1: nothing a name
// may hold lies above.
int next_latin1(std::string_view s, std::size_t& i) {
  const auto b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) return s[i++];
  if ((b == 0xC2 || b == 0xC3) && i + 1 < s.size()) {
    const auto c = static_cast<unsigned char>(s[i + 1]);
    if ((c & 0xC0) == 0x80) {
      i += 2;
      // The two bytes carry eleven bits: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
      return ((b & 0x1F) << 6) | (c & 0x3F);
    }
  }
  ++i;
  return -1;
}

}  // namespace

bool name_char_allowed(char32_t cp) {
  const bool ascii =
      (cp >= '0' && cp <= '9') || (cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z');
  // Latin-1's letters, less the multiplication and division signs among them.
  const bool latin1 = cp >= 0xC0 && cp <= 0xFF && cp != 0xD7 && cp != 0xF7;
  return cp == ' ' || ascii || latin1;
}

std::string normalise_name(std::string_view utf8, NameFault& fault) {
  std::string out;
  int chars = 0;
  bool space_due = false;
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t start = i;
    const int cp = next_latin1(utf8, i);
    if (cp == ' ') {
      // A space is only noted and written before the next allowed character, so leading and
      // trailing runs vanish and an inner run becomes one space, counted in chars.
      space_due = chars > 0;
      continue;
    }
    if (cp < 0 || !name_char_allowed(static_cast<char32_t>(cp))) {
      fault = NameFault::NotAllowed;
      return {};
    }
    if (space_due) {
      out += ' ';
      ++chars;
      space_due = false;
    }
    out.append(utf8.substr(start, i - start));
    ++chars;
  }
  fault = chars == 0              ? NameFault::Empty
          : chars > kMaxNameChars ? NameFault::TooLong
                                  : NameFault::None;
  return fault == NameFault::None ? out : std::string();
}

std::string normalised_name(std::string_view utf8) {
  NameFault fault = NameFault::None;
  return normalise_name(utf8, fault);
}

std::string name_to_cp1252(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const int cp = next_latin1(utf8, i);
    // Each byte next_latin1 cannot read becomes its own '?', so a three-byte character gives
    // three.
    out += cp < 0 ? '?' : static_cast<char>(cp);
  }
  return out;
}

}  // namespace kv
