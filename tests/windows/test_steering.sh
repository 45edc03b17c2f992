#!/usr/bin/env bash
# An arrow key steers korvalen.exe under Wine: Up takes the ship up its own
# column, read back from screenshots.
source "$(dirname "$0")/lib.sh"

start_x
ship_templates nave
start_game "$KORVALEN_ASSETS" SDL_AUDIODRIVER=dummy
await_field 60

ship_at() {
  shot "$pf" "$E2E_TMP/steer.png" || return 1
  read -r SHIP_X SHIP_Y < <(find_ship "$E2E_TMP/steer.png" "$E2E_TMP/nave.png" 330 250 110 230)
  [ -n "${SHIP_Y:-}" ]
}
# The meteor hits the start line at 3.6 s, so Up goes first; the ship's start
# is the headless render's, which windows.game compares.
xdotool key Up
climbed() { ship_at && [ "$SHIP_X" -eq 370 ] && ((SHIP_Y < 440)); }
wait_until 30 "the ship to climb" climbed

wm_close "$pf"
rc=$(game_exit_status 30)
[ "$rc" -eq 0 ] || fail "closing the playing field ended the game with status $rc"
note "ok"
