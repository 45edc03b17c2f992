#!/usr/bin/env bash
# A scale too large for the screen is lowered to the largest that fits, and
# the game says so once: --scale 3 on a 1920x1080 screen opens at 2, wholly
# on the screen.
source "$(dirname "$0")/lib.sh"

start_x 1920x1080
GAME_ARGS=(--scale 3)
start_game "$KORVALEN_ASSETS" SDL_AUDIODRIVER=dummy
await_window 1348x976
read -r x y < <(client_origin "$W")
((x >= 0 && y >= 0 && x + 1348 <= 1920 && y + 976 <= 1080)) || fail "the window is off the screen at $x,$y"
[ "$(grep -c 'scale 3 does not fit the screen (1920x1080); using 2' "$E2E_TMP/game.err")" -eq 1 ] ||
  fail "not said once: $(cat "$E2E_TMP/game.err")"
wm_close "$W"
rc=$(game_exit_status)
[ "$rc" -eq 0 ] || fail "the game ended with status $rc"
note "ok"
