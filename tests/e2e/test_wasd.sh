#!/usr/bin/env bash
# W, A, S, D steer by their place on the keyboard: on a French (AZERTY)
# layout the keys marked Z and Q climb and turn left; on a US one D turns right.
source "$(dirname "$0")/lib.sh"

need_tools setxkbmap
start_x
setxkbmap -layout fr
ship_templates nave navei naved
start_game "$KORVALEN_ASSETS" SDL_AUDIODRIVER=dummy
await_field

xdotool key z
climbed() { ship_is "$pf" nave && ((SHIP_Y <= 420)); }
wait_until 20 "Z on AZERTY to make the ship climb" climbed
xdotool key q
wait_until 20 "Q on AZERTY to turn the ship left" ship_is "$pf" navei

setxkbmap -layout us
sleep 0.5
xdotool key d
wait_until 20 "D to turn the ship right" ship_is "$pf" naved

wm_close "$pf"
rc=$(game_exit_status)
[ "$rc" -eq 0 ] || fail "closing the playing field ended the game with status $rc"
note "ok"
