// Text from outside (a file name, an option's value, a line of a script) as it
// can be put in a message: a terminal never sees its escape sequences, and a
// long text is cut short.
#pragma once

#include <string>
#include <string_view>

namespace kv {

// Unprintable bytes as \xNN; past 64 bytes, "...".
std::string printable(std::string_view s);

// The same for a name a player reads in their own script (a folder, a file):
// characters beyond ASCII stay as they are where the bytes are well-formed
// UTF-8; controls (C0, DEL, C1) and stray bytes are escaped, so a terminal
// still never sees an escape sequence.
std::string printable_name(std::string_view s);

}  // namespace kv
