#!/usr/bin/env bash
# P pauses the real game: the points stop, a "PAUSA" sign covers the middle
# of the field, the ship stops climbing; P again goes on from where it stood.
# With --autopause, losing the focus pauses too.
source "$(dirname "$0")/lib.sh"

start_x
learn_clock 12
readonly SIGN_REGION=100x40+287+224
lime_in_sign() {
  convert "$1" -crop "$SIGN_REGION" +repage txt:- | grep -ci '#00FF00' || true
}

start_game "$KORVALEN_ASSETS" SDL_AUDIODRIVER=dummy
await_field
dodge_meteor 2
xdotool key p
sleep 0.3
held=$(read_clock "$pf")
[ -n "$held" ] || fail "the points cannot be read while paused"
shot "$pf" "$E2E_TMP/paused.png"
(($(lime_in_sign "$E2E_TMP/paused.png") > 20)) || fail "no PAUSA sign over the field"
sleep 2.5
shot "$pf" "$E2E_TMP/paused-later.png"
[ "$(read_clock "$pf")" = "$held" ] || fail "the points went on from $held while paused"
[ "$(differing_pixels "$E2E_TMP/paused.png" "$E2E_TMP/paused-later.png")" = 0 ] ||
  fail "the field changed while paused"
# Keys while paused are not the game's.
xdotool key Left
sleep 0.3
xdotool key p
wait_until 10 "the points to go on after the pause" clock_at_least "$pf" $((held + 1))
now=$(read_clock "$pf")
((now <= held + 2)) || fail "the points jumped from $held to $now over the pause"
shot "$pf" "$E2E_TMP/resumed.png"
(($(lime_in_sign "$E2E_TMP/resumed.png") == 0)) || fail "the sign stayed after the pause"
ship_templates nave
[ -n "$(find_ship_anywhere "$E2E_TMP/resumed.png" "$E2E_TMP/nave.png")" ] ||
  fail "the ship turned: a key pressed while paused reached the game"

# Closing while paused ends the program as usual.
xdotool key p
sleep 0.3
wm_close "$pf"
rc=$(game_exit_status)
[ "$rc" -eq 0 ] || fail "closing while paused ended the game with status $rc"

# --autopause: another window taking the focus pauses the game.
GAME_ARGS=(--autopause)
start_game "$KORVALEN_ASSETS" SDL_AUDIODRIVER=dummy
await_field
dodge_meteor 1
open_other_program
focus "$OTHER"
sleep 0.3
held=$(read_clock "$pf")
sleep 2
[ "$(read_clock "$pf")" = "$held" ] || fail "with --autopause the points went on without the focus"
focus "$pf"
xdotool key p
wait_until 10 "the points to go on" clock_at_least "$pf" $((held + 1))
wm_close "$pf"
rc=$(game_exit_status)
[ "$rc" -eq 0 ] || fail "the game ended with status $rc"
note "ok"
