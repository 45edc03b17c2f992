#!/usr/bin/env bash
# The results screen opens as the player last left fullscreen, not as the
# command line began: F11 during a game on a window makes the results
# fullscreen, and F11 during a game begun with --fullscreen leaves them in a
# window.
source "$(dirname "$0")/lib.sh"

start_x
screen=$(xdpyinfo | awk '/dimensions:/{print $2}')
while IFS='|' read -r args field after_f11 results; do
  # shellcheck disable=SC2206
  GAME_ARGS=($args)
  note "${args:-no options}: the field at $field, then $after_f11; results at $results"
  start_game "$KORVALEN_ASSETS" SDL_AUDIODRIVER=dummy
  await_window "${field/SCREEN/$screen}"
  focus "$W"
  xdotool key shift F11
  await_window "${after_f11/SCREEN/$screen}"
  # Left alone, the meteor wrecks the ship and the results follow.
  await_window "${results/SCREEN/$screen}" 30
  wm_close "$W"
  rc=$(game_exit_status)
  [ "$rc" -eq 0 ] || fail "the game ended with status $rc"
done <<'CASES'
|674x488|SCREEN|SCREEN
--fullscreen|SCREEN|674x488|677x453
CASES
note "ok"
