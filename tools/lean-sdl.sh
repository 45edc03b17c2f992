#!/usr/bin/env bash
# Builds the SDL2 the Linux game links statically: Debian's own source package
# (Debian's patches, security fixes included), but with every system back-end
# (X11, Wayland, libdecor, KMS/DRM, ALSA, PulseAudio, PipeWire) loaded when SDL
# first uses it, as SDL is meant to be built, rather than linked as Debian's
# libSDL2 links them. A game on X11 with the stock theme then maps neither the
# sound servers' libraries nor Wayland's, and one that finds no sound server
# plays silent. The parts the game never uses are left out, and our own few
# changes (tools/lean-sdl-patches/) go on top of Debian's.
#
#   tools/lean-sdl.sh             builds it if need be; prints its prefix
#   tools/lean-sdl.sh --if-built  prints the prefix only if it is built already,
#                                 fetching and building nothing
#
# Kept in ${KORVALEN_SDL_CACHE:-~/.cache/korvalen-sdl}, one prefix per source
# version and set of flags, so a second build only checks a stamp. Delete the
# cache to take a newer Debian source.
set -euo pipefail

cache=${KORVALEN_SDL_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/korvalen-sdl}
jobs=${JOBS:-2}
# Bumped whenever how it is built changes, beyond the flags and patches below.
recipe=2
# Our own changes to SDL, each explained at its head, applied in name order.
patches=("$(dirname "$0")"/lean-sdl-patches/*.patch)

flags=(
  -DCMAKE_BUILD_TYPE=Release -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_STATIC_PIC=ON
  -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON -DSDL2_DISABLE_UNINSTALL=ON -DSDL_RPATH=OFF
  # Loaded at run time, each only when SDL picks that back-end.
  -DSDL_X11_SHARED=ON -DSDL_WAYLAND_SHARED=ON -DSDL_WAYLAND_LIBDECOR_SHARED=ON
  -DSDL_KMSDRM_SHARED=ON -DSDL_ALSA_SHARED=ON -DSDL_PULSEAUDIO_SHARED=ON
  -DSDL_PIPEWIRE_SHARED=ON
  # Sound servers and displays Debian 12 has no use for, resampling the game
  # never asks for, and subsystems it never starts.
  -DSDL_JACK=OFF -DSDL_ESD=OFF -DSDL_ARTS=OFF -DSDL_NAS=OFF -DSDL_SNDIO=OFF -DSDL_OSS=OFF
  -DSDL_FUSIONSOUND=OFF -DSDL_LIBSAMPLERATE=OFF -DSDL_DIRECTFB=OFF -DSDL_RPI=OFF
  -DSDL_VIVANTE=OFF -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_LOCALE=OFF
  -DSDL_MISC=OFF
  # No D-Bus: SDL would load libdbus and seven libraries under it and connect
  # to both buses as it starts (or start a session bus where there is none),
  # for what the game does without: keeping the screensaver off (the game
  # leaves it be), IBus and Fcitx (a name takes Latin-1 letters, which the X
  # input method composes) and RealtimeKit for the sound thread.
  -DSDL_DBUS=OFF -DSDL_IBUS=OFF
)
cflags="-O2 -fstack-protector-strong -D_FORTIFY_SOURCE=2"

if_built=no
case ${1:-} in
--if-built) if_built=yes ;;
"") ;;
*) echo "lean-sdl.sh: unknown argument '$1' (known: --if-built)" >&2; exit 2 ;;
esac

source "$(dirname "$0")/debian-source.sh"

if [ $if_built = yes ]; then
  src=$(find "$cache/src/libsdl2" -mindepth 1 -maxdepth 1 -type d 2>/dev/null | head -n1 || true)
  [ -n "$src" ] || exit 0
else
  src=$(fetch libsdl2)
fi
version=$(sed -n '1s/^[^(]*(\([^)]*\)).*/\1/p' "$src/debian/changelog")
key=$( (printf '%s\n' "$recipe" "$cflags" "${flags[@]}"; cat "${patches[@]}") | sha256sum | cut -c1-12)
prefix=$cache/$version-$key
if [ ! -f "$prefix/.done" ]; then
  [ $if_built = no ] || exit 0
  echo "lean-sdl: building SDL2 $version from Debian's source (a minute or two)" >&2
  work=$cache/build-$key
  rm -rf "$work" "$prefix"
  generator=()
  command -v ninja >/dev/null && generator=(-G Ninja)
  log=$cache/build-$version-$key.log
  # Patched in a copy: the unpacked source stays Debian's.
  mkdir -p "$work"
  cp -a "$src" "$work/src"
  for p in "${patches[@]}"; do
    patch -d "$work/src" -p1 --forward --quiet <"$p" >>"$log" 2>&1 ||
      { echo "lean-sdl: $(basename "$p") does not apply to Debian's SDL2 $version; the log is $log" >&2; exit 1; }
  done
  { CFLAGS=$cflags cmake -S "$work/src" -B "$work/build" "${generator[@]}" -DCMAKE_INSTALL_PREFIX="$prefix" \
      -DSDL_VENDOR_INFO="Debian $version, korvalen lean" "${flags[@]}" &&
    cmake --build "$work/build" -j"$jobs" && cmake --install "$work/build"; } >"$log" 2>&1 ||
    { tail -30 "$log" >&2; echo "lean-sdl: the build failed; the whole log is $log" >&2; exit 1; }
  rm -rf "$work"
  # SDL leaves out, without a word, a back-end whose headers it does not find.
  missing=()
  for want in VIDEO_DRIVER_X11 VIDEO_DRIVER_WAYLAND AUDIO_DRIVER_ALSA AUDIO_DRIVER_PULSEAUDIO \
    AUDIO_DRIVER_PIPEWIRE; do
    grep -q "^#define SDL_${want}_DYNAMIC " "$prefix/include/SDL2/SDL_config.h" || missing+=("$want")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    rm -rf "$prefix"
    echo "lean-sdl: SDL2 was built without ${missing[*]}: their development packages are" \
      "missing (bash tools/install-deps.sh test installs them); the log is $log" >&2
    exit 1
  fi
  touch "$prefix/.done"
fi
echo "$prefix"
