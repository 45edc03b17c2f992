#!/usr/bin/env bash
# A key held down from the game into the results screen repeats there, but
# only a fresh press of Enter asks for another game.
source "$(dirname "$0")/lib.sh"

start_x
start_game "$KORVALEN_ASSETS" SDL_AUDIODRIVER=dummy
await_field
# Held from before the meteor's hit until well into the results screen.
xdotool keydown Return
await_window 677x453 30
res=$W
sleep 1.5  # longer than the keyboard's delay before it repeats
xdotool keyup Return
viewable "$res" && game_running || fail "a held Enter skipped the results screen"
xdotool key Return
await_window 674x488 20
wm_close "$W"
rc=$(game_exit_status)
[ "$rc" -eq 0 ] || fail "the game ended with status $rc"
note "ok"
