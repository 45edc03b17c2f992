#!/usr/bin/env bash
# The keys in a demo played, as --help and the manual page tell them: P
# pauses it (the window dims), other keys do nothing, Escape ends it, on the
# field as on the results. Its points are not the player's: the best score
# file is left as it was and the results show no record.
source "$(dirname "$0")/lib.sh"

start_x
state=$E2E_TMP/state
mkdir -p "$state/korvalen"
echo 7 >"$state/korvalen/best"
readonly RECORD_REGION=144x34+46+84
lime_in() { convert "$1" -crop "$2" +repage txt:- | grep -ci '#00FF00' || true; }
dimmed() { shot "$pf" "$E2E_TMP/field.png" && [ "$(pixel "$E2E_TMP/field.png" 1 200)" = 606060 ]; }
bright() { shot "$pf" "$E2E_TMP/field.png" && [ "$(pixel "$E2E_TMP/field.png" 1 200)" = C0C0C0 ]; }

# An idle game: the meteor hits it 3.6 s in.
: >"$E2E_TMP/idle.txt"
GAME_ARGS=(--play-demo "$E2E_TMP/idle.txt")
start_game "$KORVALEN_ASSETS" SDL_AUDIODRIVER=dummy XDG_STATE_HOME="$state"
await_field
xdotool key p
wait_until 10 "the pause to dim the field" dimmed
xdotool key Up Left Return space
sleep 4  # past the hit the demo would have reached unpaused
viewable "$pf" || fail "the demo went on while paused"
xdotool key p
wait_until 10 "the pause to end" bright
await_window 677x453 30
sleep 0.3
shot "$W" "$E2E_TMP/results.png"
(($(lime_in "$E2E_TMP/results.png" "$RECORD_REGION") < 10)) || fail "a demo's results show a record"
[ "$(cat "$state/korvalen/best")" = 7 ] || fail "a demo changed the best score to $(cat "$state/korvalen/best")"
focus "$W"
xdotool key Escape
rc=$(game_exit_status)
[ "$rc" -eq 0 ] || fail "Escape on a demo's results ended it with status $rc"

# Escape on the field ends a demo still playing.
GAME_ARGS=(--play-demo "$(dirname "$0")/../replays/long_game.script")
start_game "$KORVALEN_ASSETS" SDL_AUDIODRIVER=dummy XDG_STATE_HOME="$state"
await_field
xdotool key Escape
rc=$(game_exit_status)
[ "$rc" -eq 0 ] || fail "Escape on a demo's field ended it with status $rc"
[ "$(cat "$state/korvalen/best")" = 7 ] || fail "the best score changed to $(cat "$state/korvalen/best")"
note "ok"
