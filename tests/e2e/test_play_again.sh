#!/usr/bin/env bash
# The results screen leads on: Enter keeps the name the first game asks for
# (it enters the ten best), Enter again starts a second game in the same
# process (points 0, the ship at its start), Escape ends the program with
# status 0, even while the second game's name is asked for.
# The best score is kept in the state folder, shown, and left alone with
# --no-save.
source "$(dirname "$0")/lib.sh"

start_x
learn_clock 2
ship_templates nave
state=$E2E_TMP/state
best=$state/korvalen/best
lime_in() { convert "$1" -crop "$2" +repage txt:- | grep -ci '#00FF00' || true; }
readonly RECORD_REGION=144x34+46+84 HINT_REGION=400x20+138+429

start_game "$KORVALEN_ASSETS" SDL_AUDIODRIVER=dummy XDG_STATE_HOME="$state"
pid=$GAME_PID
await_window 674x488
start_play "$W"
# Without steering the meteor wrecks the ship; the results follow.
await_window 677x453 30
res=$W
[ -f "$best" ] || fail "no best score kept in $best"
points=$(cat "$best")
[[ "$points" =~ ^[1-9][0-9]*$ ]] || fail "the best score file holds '$points'"
sleep 0.3
shot "$res" "$E2E_TMP/results1.png"
(($(lime_in "$E2E_TMP/results1.png" "$RECORD_REGION") > 30)) || fail "no best score on the results screen"
(($(lime_in "$E2E_TMP/results1.png" "$HINT_REGION") > 30)) || fail "no hint line on the results screen"

focus "$res"
xdotool key Return Return
await_window 674x488 20
pf=$W
game_running || fail "the program ended instead of starting another game"
[ "$GAME_PID" = "$pid" ] || fail "another process plays the second game"
exists "$res" && viewable "$res" && fail "the old results screen is still shown"
# The first frame may take a moment to arrive on a loaded machine.
wait_until 10 "the second game's points" clock_at_least "$pf" 0
((CLOCK <= 1)) || fail "the second game starts at $CLOCK points, not afresh"
shot "$pf" "$E2E_TMP/second.png"
[ "$(find_ship "$E2E_TMP/second.png" "$E2E_TMP/nave.png" 350 420 70 68)" = "370 440" ] ||
  fail "the ship of the second game is not at its start"

# The same points again: a best, but not a new one; the file keeps its value.
focus "$pf"
await_window 677x453 30
res=$W
[ "$(cat "$best")" = "$points" ] || fail "the best score changed to $(cat "$best") on an equal game"
focus "$res"
xdotool key Escape
rc=$(game_exit_status)
[ "$rc" -eq 0 ] || fail "Escape on the results screen ended the game with status $rc"

# --no-save reads and writes nothing.
echo 1 >"$best"
GAME_ARGS=(--no-save)
start_game "$KORVALEN_ASSETS" SDL_AUDIODRIVER=dummy XDG_STATE_HOME="$state"
await_window 674x488
start_play "$W"
await_window 677x453 30
res=$W
sleep 0.3
shot "$res" "$E2E_TMP/results-nosave.png"
(($(lime_in "$E2E_TMP/results-nosave.png" "$RECORD_REGION") == 0)) || fail "a best score is shown with --no-save"
[ "$(cat "$best")" = 1 ] || fail "--no-save wrote the best score"
wm_close "$res"
rc=$(game_exit_status)
[ "$rc" -eq 0 ] || fail "closing the results ended the game with status $rc"
note "ok"
