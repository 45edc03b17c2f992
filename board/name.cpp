#include "board/name.h"

#include "board/refusal.h"

namespace board {
namespace {

// One code point of well-formed UTF-8 limited to Latin-1, or -1.
int next_latin1(std::string_view s, std::size_t& i) {
  const auto b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) return s[i++];
  // Latin-1 above ASCII is two bytes, C2 or C3 then a continuation byte.
  if ((b == 0xC2 || b == 0xC3) && i + 1 < s.size()) {
    const auto c = static_cast<unsigned char>(s[i + 1]);
    if ((c & 0xC0) == 0x80) {
      i += 2;
      return ((b & 0x1F) << 6) | (c & 0x3F);
    }
  }
  return -1;
}

bool allowed(int cp) {
  const bool ascii =
      (cp >= '0' && cp <= '9') || (cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z');
  // Latin-1's letters, less the multiplication and division signs among them.
  const bool latin1 = cp >= 0xC0 && cp <= 0xFF && cp != 0xD7 && cp != 0xF7;
  return ascii || latin1;
}

}  // namespace

std::string normalise_name(std::string_view utf8) {
  std::string out;
  int chars = 0;
  bool space_due = false;
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t start = i;
    const int cp = next_latin1(utf8, i);
    if (cp == ' ') {
      space_due = chars > 0;
      continue;
    }
    if (cp < 0 || !allowed(cp)) throw Refusal(400, "a name holds only letters, digits and spaces");
    if (space_due) {
      out += ' ';
      ++chars;
      space_due = false;
    }
    out.append(utf8.substr(start, i - start));
    ++chars;
  }
  if (chars == 0) throw Refusal(400, "a game needs a name");
  if (chars > kMaxNameChars)
    throw Refusal(400, "a name holds at most " + std::to_string(kMaxNameChars) + " characters");
  return out;
}

}  // namespace board
