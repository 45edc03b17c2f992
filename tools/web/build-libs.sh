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

# apt-get source needs deb-src entries for the archive the machine already uses.
ensure_deb_src() {
  if apt-get source --print-uris -qq giflib >/dev/null 2>&1; then return; fi
  local as_root="" out=/etc/apt/sources.list.d/korvalen-deb-src tmp
  [ "$(id -u)" -ne 0 ] && as_root="sudo"
  tmp=$(mktemp)
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] && grep -q '^Types:.*\bdeb\b' "$f" && grep -qi debian "$f" || continue
    sed -E 's/^Types:.*$/Types: deb-src/' "$f" >>"$tmp"
    echo >>"$tmp"
  done
  if [ -s "$tmp" ]; then
    $as_root install -m 644 "$tmp" "$out.sources"
  else
    grep -hE '^deb\s' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
      grep -i debian | sed -E 's/^deb(\s)/deb-src\1/' >"$tmp" || true
    [ -s "$tmp" ] || { echo "build-libs: no Debian 'deb' entry in the apt sources to copy as deb-src" >&2; exit 1; }
    $as_root install -m 644 "$tmp" "$out.list"
  fi
  rm -f "$tmp"
  $as_root apt-get update -qq
}

# Unpacks Debian's source of $1 (patches applied); prints its folder.
fetch() {
  local pkg=$1 dir ver
  dir=$(find "$cache/src/$pkg" -mindepth 1 -maxdepth 1 -type d 2>/dev/null | head -n1)
  if [ -z "$dir" ]; then
    ensure_deb_src
    rm -rf "$cache/src/$pkg"
    mkdir -p "$cache/src/$pkg"
    # Newest first; a version whose files the mirror lacks falls back to the next.
    for ver in $(apt-cache showsrc "$pkg" | sed -n 's/^Version: //p' | sort -Vru); do
      if (cd "$cache/src/$pkg" && apt-get source -qq "$pkg=$ver" >/dev/null 2>&1); then break; fi
      rm -rf "${cache:?}/src/$pkg"/*
    done
    dir=$(find "$cache/src/$pkg" -mindepth 1 -maxdepth 1 -type d | head -n1)
    [ -n "$dir" ] || { echo "build-libs: could not fetch Debian's source of $pkg" >&2; exit 1; }
  fi
  echo "$dir"
}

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
