#!/usr/bin/env bash
# Builds the libraries the Windows game links (SDL2, SDL2_mixer, giflib, zlib)
# and its tests link (GoogleTest)
# statically with mingw-w64, from Debian's own source packages so Debian's
# patches, security fixes included, come along. The result is kept in a cache
# outside the source tree and reused; delete the cache to rebuild.
#
#   tools/windows/build-libs.sh [CACHE]    (default ~/.cache/korvalen-windows)
# Prints nothing but progress; the installed prefix is CACHE/prefix.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
cache=${1:-${KORVALEN_WINDOWS_CACHE:-$HOME/.cache/korvalen-windows}}
prefix=$cache/prefix
toolchain=$root/cmake/mingw-w64-x86_64.cmake
triple=x86_64-w64-mingw32
jobs=${JOBS:-2}
# Bumped whenever what is built or how changes, so stale caches rebuild.
recipe=1

mkdir -p "$cache/src" "$prefix/lib/pkgconfig" "$prefix/include"
export KORVALEN_WINDOWS_PREFIX=$prefix

stamp() { echo "$recipe" >"$prefix/.$1.done"; }
built() { [ "$(cat "$prefix/.$1.done" 2>/dev/null)" = "$recipe" ]; }

source "$(dirname "$0")/../debian-source.sh"

cmake_build() {
  local src=$1 name=$2
  shift 2
  rm -rf "$cache/build/$name"
  cmake -S "$src" -B "$cache/build/$name" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
    "$@" >"$cache/build-$name.log" 2>&1 ||
    { tail -30 "$cache/build-$name.log" >&2; exit 1; }
  cmake --build "$cache/build/$name" -j"$jobs" >>"$cache/build-$name.log" 2>&1 &&
    cmake --install "$cache/build/$name" >>"$cache/build-$name.log" 2>&1 ||
    { tail -30 "$cache/build-$name.log" >&2; exit 1; }
}

# Compiles a handful of C files into one static library; for the small
# libraries whose own build systems want a Unix host.
cc_archive() {
  local lib=$1 out=$cache/build/$1
  shift
  rm -rf "$out" && mkdir -p "$out"
  local objs=()
  for c in "$@"; do
    local o
    o=$out/$(basename "${c%.c}").o
    $triple-gcc-posix -O2 -c "$c" -o "$o" "${CFLAGS_EXTRA[@]}"
    objs+=("$o")
  done
  $triple-ar rcs "$prefix/lib/lib$lib.a" "${objs[@]}"
}

pc() { # name version libs cflags requires
  cat >"$prefix/lib/pkgconfig/$1.pc" <<PC
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: $1
Description: $1, built statically for Windows
Version: $2
Requires: $5
Libs: -L\${libdir} $3
Cflags: -I\${includedir} $4
PC
}

if ! built zlib; then
  echo "build-libs: zlib" >&2
  src=$(fetch zlib)
  CFLAGS_EXTRA=(-I"$src")
  cc_archive z "$src"/{adler32,compress,crc32,deflate,gzclose,gzlib,gzread,gzwrite,infback,inffast,inflate,inftrees,trees,uncompr,zutil}.c
  cp "$src/zlib.h" "$src/zconf.h" "$prefix/include/"
  pc zlib "$(sed -n 's/^#define ZLIB_VERSION "\(.*\)"/\1/p' "$src/zlib.h")" -lz "" ""
  stamp zlib
fi

if ! built giflib; then
  echo "build-libs: giflib" >&2
  src=$(fetch giflib)
  CFLAGS_EXTRA=(-I"$src")
  cc_archive gif "$src"/{dgif_lib,egif_lib,gifalloc,gif_err,gif_font,gif_hash,openbsd-reallocarray,quantize}.c
  cp "$src/gif_lib.h" "$prefix/include/"
  stamp giflib
fi

if ! built sdl2; then
  echo "build-libs: SDL2 (takes a minute or two)" >&2
  src=$(fetch libsdl2)
  cmake_build "$src" sdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_STATIC_PIC=OFF -DSDL2_DISABLE_SDL2MAIN=OFF
  # A static-only install writes no usable sdl2.pc; this one lists what
  # Windows must supply.
  ver=$(sed -n 's/^Version: //p' "$prefix/lib/pkgconfig/sdl2.pc" 2>/dev/null || true)
  [ -n "$ver" ] || ver=$(cd "$src" && dpkg-parsechangelog -S Version | sed 's/[+-].*//')
  pc sdl2 "$ver" \
    "-lSDL2 -lm -lkernel32 -luser32 -lgdi32 -lwinmm -limm32 -lole32 -loleaut32 -lversion -luuid -ladvapi32 -lsetupapi -lshell32" \
    "-I\${includedir}/SDL2" ""
  stamp sdl2
fi

if ! built sdl2_mixer; then
  echo "build-libs: SDL2_mixer" >&2
  src=$(fetch libsdl2-mixer)
  # Ogg Vorbis through the stb_vorbis it carries; MIDI through Windows' own
  # synthesizer. Nothing it would have to find elsewhere.
  cmake_build "$src" sdl2_mixer -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_OPUS=OFF \
    -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF \
    -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_MIDI=ON -DSDL2MIXER_MIDI_NATIVE=ON \
    -DSDL2MIXER_MIDI_TIMIDITY=OFF -DSDL2MIXER_MIDI_FLUIDSYNTH=OFF \
    -DSDL2_DIR="$prefix/lib/cmake/SDL2"
  ver=$(cd "$src" && dpkg-parsechangelog -S Version | sed 's/[+-].*//')
  pc SDL2_mixer "$ver" "-lSDL2_mixer -lwinmm" "-I\${includedir}/SDL2" sdl2
  stamp sdl2_mixer
fi

if ! built googletest; then
  echo "build-libs: GoogleTest" >&2
  src=$(fetch googletest)
  cmake_build "$src" googletest -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON -Dgtest_force_shared_crt=ON
  stamp googletest
fi

echo "build-libs: ready in $prefix" >&2
