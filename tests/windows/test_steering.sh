#!/usr/bin/env bash
# An arrow key steers korvalen.exe under Wine: Up takes the ship off its start
# line, read back from screenshots.
source "$(dirname "$0")/lib.sh"

start_x
convert "$KORVALEN_ASSETS/nave.gif" -background black -flatten "$E2E_TMP/nave.png"
start_game "$KORVALEN_ASSETS" SDL_AUDIODRIVER=dummy
await_window 674x488 60
pf=$W
focus "$pf"

ship_at() {
  shot "$pf" "$E2E_TMP/steer.png" || return 1
  read -r SHIP_X SHIP_Y < <(find_ship "$E2E_TMP/steer.png" "$E2E_TMP/nave.png" 330 250 110 230)
  [ -n "${SHIP_Y:-}" ]
}
wait_until 30 "the ship on its start line" ship_at
[ "$SHIP_X $SHIP_Y" = "370 440" ] || fail "the ship starts at $SHIP_X,$SHIP_Y"
xdotool key Up
climbed() { ship_at && [ "$SHIP_X" -eq 370 ] && ((SHIP_Y < 440)); }
wait_until 30 "the ship to climb" climbed

wm_close "$pf"
rc=$(game_exit_status 30)
[ "$rc" -eq 0 ] || fail "closing the playing field ended the game with status $rc"
note "ok"
