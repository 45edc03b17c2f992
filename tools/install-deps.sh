#!/usr/bin/env bash
# Installs the Debian packages a set of tasks needs; only the missing ones, so
# a machine that has them all is left alone.
#   tools/install-deps.sh play   building and running the game
#   tools/install-deps.sh board  that, plus what korvalen-board is built from
#   tools/install-deps.sh test   all that, plus the tests, benchmarks, fuzzers and package checks
#   tools/install-deps.sh web    the browser build and its tests, on top of the desktop ones
#   tools/install-deps.sh windows  the desktop set, plus the cross compiler, Wine and NSIS
# With no set named, installs everything (the same as "test").
set -euo pipefail

# Building and running the game: nothing more, so that a first game is quick
# (g++ and make rather than build-essential, whose dpkg-dev only the package needs).
play=(
  g++ make cmake pkg-config
  libsdl2-dev libstb-dev libgif-dev zlib1g-dev
  timgm6mb-soundfont libfluidsynth3
)
# korvalen-board, the web service that replays submitted games: HTTP, JSON,
# SQLite and PostgreSQL's client library.
board=(libcpp-httplib-dev nlohmann-json3-dev libsqlite3-dev libpq-dev)
# Everything else: unit tests, benchmarks, sanitizers and fuzzers, the
# end-to-end tests in a private X server, and the package checks.
# SDL_mixer only for the benchmarks' floor program and the sound fuzzer.
# dpkg-dev and PipeWire's headers for the lean SDL2 (tools/lean-sdl.sh), whose
# other headers come with libsdl2-dev.
test=(
  dpkg-dev libpipewire-0.3-dev libgtest-dev libbenchmark-dev libsdl2-mixer-dev
  fluidsynth vorbis-tools
  clang libclang-rt-14-dev
  xvfb xauth xdotool x11-utils x11-xkb-utils openbox wmctrl imagemagick sox weston
  appstream desktop-file-utils lintian
  postgresql curl jq
)
# The browser build: Emscripten, apt-get source (dpkg-dev), FluidSynth, the
# soundfont, sox and lame to render the page's theme as MP3, Chromium for the
# page's tests, npm for their driver. A Node.js from elsewhere may bring its
# own npm, which Debian's would conflict with.
web=(emscripten dpkg-dev chromium python3 fluidsynth timgm6mb-soundfont sox lame)
command -v npm >/dev/null || web+=(npm)
# The Windows build: the cross compiler, Wine and NSIS, and what fetching and
# unpacking Debian's library sources needs.
windows=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  wine wine64 nsis unzip
)

sets=("$@")
[ ${#sets[@]} -eq 0 ] && sets=(test)
packages=()
for set in "${sets[@]}"; do
  case "$set" in
  play) packages+=("${play[@]}") ;;
  board) packages+=("${play[@]}" "${board[@]}") ;;
  test) packages+=("${play[@]}" "${board[@]}" "${test[@]}") ;;
  web) packages+=("${web[@]}") ;;
  windows) packages+=("${play[@]}" "${board[@]}" "${test[@]}" "${windows[@]}") ;;
  *)
    echo "install-deps.sh: unknown set '$set' (known: play, board, test, web, windows)" >&2
    exit 2
    ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
$sudo_cmd apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
