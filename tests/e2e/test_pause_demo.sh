#!/usr/bin/env bash
# A game paused three times, recorded with --record-demo, replays in
# korvalen-sim to the same end: the pauses leave no gap in the game's time,
# and the pause keys are not part of the game's input.
source "$(dirname "$0")/lib.sh"

start_x
demo=$E2E_TMP/paused.demo
GAME_ARGS=(--record-demo "$demo")
start_game "$KORVALEN_ASSETS" SDL_AUDIODRIVER=dummy
await_field

sleep 0.8
xdotool key p
sleep 1.2
xdotool key p
sleep 0.3
xdotool key Up
sleep 1.5
xdotool key Pause
sleep 0.7
xdotool key Pause
sleep 1
xdotool key Left
sleep 0.4
xdotool key p
sleep 1
xdotool key p
await_window 677x453 60
res=$W
sleep 0.3
shot "$res" "$E2E_TMP/results.png"
# The demo takes its name when the game ends.
wm_close "$res"
rc=$(game_exit_status)
[ "$rc" -eq 0 ] || fail "the game ended with status $rc"

grep -Eq '^[0-9]+ up$' "$demo" || fail "the demo lacks the Up key: $(cat "$demo")"
grep -Eq 'key (80|19)$' "$demo" && fail "the pause keys were recorded: $(cat "$demo")"
end=$(cd "$KORVALEN_ASSETS" && "$KORVALEN_SIM" --script "$demo" --until 120000 | grep '"end"') ||
  fail "the simulator gave no end for the demo"
note "simulator: $end"
[[ "$end" == *'"end":"results"'* ]] || fail "in the simulator the demo ends otherwise: $end"
t=$(echo "$end" | sed 's/.*"t":\([0-9]*\).*/\1/')
# The close that ended the game is recorded too; the results screen is
# looked at before it.
grep -v ' close$' "$demo" >"$E2E_TMP/unclosed.demo"
(cd "$KORVALEN_ASSETS" && "$KORVALEN_SIM" --script "$E2E_TMP/unclosed.demo" --until $((t + 500)) \
  --snapshot "$((t + 500)):$E2E_TMP/sim-end.png" >/dev/null)
for region in 56x16+56+64 150x16+500+72; do  # the points, the rank
  [ "$(region_sig "$E2E_TMP/results.png" "$region")" = "$(region_sig "$E2E_TMP/sim-end.png" "$region")" ] ||
    fail "the real game and its demo in the simulator end with different results ($region)"
done
note "ok"
