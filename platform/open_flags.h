// The open() flags the programs use, where Windows' C runtime spells them
// differently or has no such thing.
#pragma once

#include <fcntl.h>

#ifdef _WIN32
// Windows' runtime has no close-on-exec; a handle no child inherits is the
// same promise. Every file opened by descriptor here holds bytes, so the
// stand-in also asks for binary mode, which Windows does not assume.
#ifndef O_CLOEXEC
#define O_CLOEXEC (_O_NOINHERIT | _O_BINARY)
#endif
// No controlling terminals and no symbolic links to refuse on Windows.
#ifndef O_NOCTTY
#define O_NOCTTY 0
#endif
#ifndef O_NOFOLLOW
#define O_NOFOLLOW 0
#endif
#endif
