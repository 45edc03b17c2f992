#!/usr/bin/env bash
# Builds giflib and zlib for WebAssembly from Debian's own sources, once, into a
# cache outside the tree (Emscripten's ports would download them from elsewhere,
# which the build machines cannot reach). Prints the prefix.
set -euo pipefail
cache=${KORVALEN_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/korvalen-web}
prefix=$cache/prefix
recipe=1
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
mkdir -p "$cache/src" "$prefix/lib" "$prefix/include"

built() { [ "$(cat "$prefix/.$1.done" 2>/dev/null)" = "$recipe" ]; }
stamp() { echo "$recipe" >"$prefix/.$1.done"; }

source "$(dirname "$0")/../debian-source.sh"

# Compiles the named C files of a source folder into one static library.
archive() {  # name, folder, files...
  local name=$1 dir=$2 obj=$cache/obj/$1
  shift 2
  rm -rf "$obj" && mkdir -p "$obj"
  for c in "$@"; do
    emcc -O2 -c "$dir/$c" -I"$dir" -o "$obj/$(basename "$c" .c).o"
  done
  rm -f "$prefix/lib/lib$name.a"
  emar rcs "$prefix/lib/lib$name.a" "$obj"/*.o
}

if ! built giflib; then
  src=$(fetch giflib)
  archive gif "$src" dgif_lib.c egif_lib.c gifalloc.c gif_err.c gif_font.c gif_hash.c \
    openbsd-reallocarray.c quantize.c
  cp "$src/gif_lib.h" "$prefix/include/"
  stamp giflib
fi

# Without the gz* file functions: they want a POSIX
# configure step, and the PNG writer needs only deflate and crc32.
if ! built zlib; then
  src=$(fetch zlib)
  archive z "$src" adler32.c compress.c crc32.c deflate.c \
    infback.c inffast.c inflate.c inftrees.c trees.c uncompr.c zutil.c
  cp "$src/zlib.h" "$src/zconf.h" "$prefix/include/"
  stamp zlib
fi
echo "$prefix"
