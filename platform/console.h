// Standard output and error for the messages a player asks for in a
// terminal (--help, --version, a mistake on the command line).
#pragma once

namespace kv {

// On Windows a windowed program started from a console (cmd.exe) is given
// none, so what it prints is lost; this joins the console it was started
// from, leaving alone any output already redirected to a file or a pipe.
// Elsewhere there is nothing to do.
void use_parent_console();

}  // namespace kv
