// The name a player gives a game: one rule for the table on the desktop and
// in the page and for the board, so a name one of them keeps is never one
// another refuses.
#pragma once

#include <string>
#include <string_view>

namespace kv {

inline constexpr int kMaxNameChars = 12;

// A character a name may hold (a Unicode code point): letters and digits of
// ASCII and Latin-1's letters, and the space; the label face draws them all.
bool name_char_allowed(char32_t cp);

enum class NameFault { None, Empty, NotAllowed, TooLong };

// The name trimmed, with inner runs of spaces made one (UTF-8), and why it
// is no name; on a fault the text is empty.
std::string normalise_name(std::string_view utf8, NameFault& fault);
// The same, empty for any fault.
std::string normalised_name(std::string_view utf8);

// The name in the forms' Windows-1252, for the label face (Latin-1 letters
// keep their code).
std::string name_to_cp1252(std::string_view utf8);

}  // namespace kv
