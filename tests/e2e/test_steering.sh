#!/usr/bin/env bash
# Steering with real key presses: Down is refused (sprite and place kept) until
# the ship has left its start line, Up and Left creep the ship along, and
# dodging the meteor that way keeps the playing field going past five seconds.
source "$(dirname "$0")/lib.sh"

start_x
learn_clock 12
ship_templates nave navei
start_game "$KORVALEN_ASSETS" SDL_AUDIODRIVER=dummy
await_field

# The meteor starts in the ship's lane at 1 s and hits at 3.6 s, so Up must
# follow Down quickly even on a slow machine: the picture taken after Down
# (two of the ship's 150 ms steps later) is looked at once Up is on its way,
# and it is also where the ship's start is checked.
xdotool key Down
sleep 0.4
shot "$pf" "$E2E_TMP/after_down.png" || fail "no screenshot after Down"
xdotool key Up
at=$(find_ship_anywhere "$E2E_TMP/after_down.png" "$E2E_TMP/nave.png")
[ "$at" = "370 440" ] || fail "after Down the upright ship is not at its start 370 440 (found '$at'): Down moved or turned it"

last_y=440
climbed() {
  ship_is "$pf" nave || return 1
  [ "$SHIP_X" -eq 370 ] || fail "going up, the ship drifted to x=$SHIP_X"
  ((SHIP_Y <= last_y)) || fail "going up, the ship went down from $last_y to $SHIP_Y"
  (((440 - SHIP_Y) % 5 == 0)) || fail "the ship is at y=$SHIP_Y, off its 5-pixel steps"
  last_y=$SHIP_Y
  ((SHIP_Y <= 370))
}
wait_until 30 "the ship to climb to y 370" climbed

xdotool key Left
# Until the key is handled the ship keeps climbing in its old look.
turned() {
  ship_is "$pf" nave && { last_y=$SHIP_Y; return 1; }
  ship_is "$pf" navei || return 1
  ((SHIP_Y <= last_y)) || fail "turning left, the ship went down from $last_y to $SHIP_Y"
}
wait_until 30 "the ship to turn left" turned
row=$SHIP_Y
x0=$SHIP_X
moved_left() {
  ship_is "$pf" navei || return 1
  [ "$SHIP_Y" -eq "$row" ] || fail "going left, the ship's row changed from $row to $SHIP_Y"
  ((SHIP_X <= x0 - 20))
}
wait_until 30 "the ship to move left" moved_left

wait_until 30 "the clock to pass 5 s" clock_at_least "$pf" 6
viewable "$pf" || fail "the playing field is gone although the ship dodged everything"
[ -z "$(visible_game_windows | grep -v "^$pf\$")" ] || fail "the results window came up"
ship_is "$pf" navei || fail "the ship is wrecked or lost"

wm_close "$pf"
rc=$(game_exit_status)
[ "$rc" -eq 0 ] || fail "closing the playing field ended the game with status $rc"
note "ok"
