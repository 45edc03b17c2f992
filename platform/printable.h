// Text from outside (a file name, an option's value, a line of a script) as it
// can be put in a message: a terminal never sees its escape sequences, and a
// long text is cut short.
#pragma once

#include <string>
#include <string_view>

namespace kv {

// Unprintable bytes as \xNN; past 64 bytes, "...".
std::string printable(std::string_view s);

}  // namespace kv
