#!/usr/bin/env bash
# A machine without ALSA's, PulseAudio's or PipeWire's libraries: the game
# linked to the lean SDL2 loads them only when it opens a device, so it still
# starts, shows its field and says once that it plays silently. (Debian's
# libSDL2 links them, so a game on it could not start at all: skipped then.)
source "$(dirname "$0")/lib.sh"
need_tools unshare mount ldconfig ldd

unshare -m true 2>/dev/null || { echo "SKIP: cannot make a mount namespace here" >&2; exit 77; }
if ldd "$KORVALEN" | grep -qE 'libasound|libpulse|libpipewire'; then
  echo "SKIP: this game links the sound servers' libraries (Debian's libSDL2)" >&2
  exit 77
fi

: >"$E2E_TMP/empty.so"
hide="$E2E_TMP/without-sound-servers.sh"
{
  # A mount that fails ends it here, so the game never runs with them.
  printf '#!/bin/sh\nset -e\n'
  for lib in libasound.so.2 libpulse-simple.so.0 libpulse.so.0 libpipewire-0.3.so.0; do
    ldconfig -p | awk -v l="$lib" '$1 == l { print $NF }' | sort -u |
      while read -r path; do echo "mount --bind '$E2E_TMP/empty.so' '$path'"; done
  done
  echo "exec '$KORVALEN' \"\$@\""
} >"$hide"
chmod +x "$hide"
grep -q 'mount --bind' "$hide" || { echo "SKIP: none of the sound servers' libraries is installed" >&2; exit 77; }
wrapper="$E2E_TMP/game.sh"
printf '#!/bin/sh\nexec unshare -m %s "$@"\n' "$hide" >"$wrapper"
chmod +x "$wrapper"

start_x
# No driver named: SDL tries every one it has, as on a player's machine.
KORVALEN="$wrapper" start_game "$KORVALEN_ASSETS" SDL_AUDIODRIVER=
await_window 674x488
start_play "$W"
await_start "$W"
game_running || fail "the game ended: $(cat "$E2E_TMP/game.err")"
n=$(grep -c 'no audio output available; playing silently' "$E2E_TMP/game.err" || true)
[ "$n" -eq 1 ] || fail "expected one 'playing silently' notice, saw $n: $(cat "$E2E_TMP/game.err")"
wm_close "$W"
rc=$(game_exit_status)
[ "$rc" -eq 0 ] || fail "the game exited with status $rc"
note "ok"
