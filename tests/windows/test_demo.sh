#!/usr/bin/env bash
# korvalen.exe --play-demo under Wine: a recorded game that ends in a hit
# reaches the results screen when the Linux simulator says it does, showing
# what the simulator's results screen shows, and the demo's close ends it.
source "$(dirname "$0")/lib.sh"
: "${KORVALEN_SIM:?set KORVALEN_SIM to the simulator}"

replay="$(dirname "$0")/../replays/ends_on_Timerenemigop"
# The replay's expected output is what the Linux simulator printed.
end=$(tail -n1 "$replay.expected")
t=$(sed -n 's/^{"t":\([0-9]*\),"end":"results".*/\1/p' <<<"$end")
[ -n "$t" ] || fail "the replay does not end on the results screen: $end"
cp "$replay.script" "$E2E_TMP/demo.txt"
echo "$((t + 3000)) close" >>"$E2E_TMP/demo.txt"
# Wine's desktop process takes the display of the first program, even the simulator.
start_x
(cd "$KORVALEN_ASSETS" && "$KORVALEN_SIM" --script "$E2E_TMP/demo.txt" \
  --snapshot "$((t + 200)):$E2E_TMP/sim.png" >/dev/null)
GAME_ARGS=(--play-demo "$E2E_TMP/demo.txt" --no-save)
start_game "$KORVALEN_ASSETS" SDL_AUDIODRIVER=dummy
await_window 674x488 60
shown=$(now_ms)
await_window 677x453 $((t / 1000 + 30))
elapsed=$(($(now_ms) - shown))
sleep 0.3
shot "$W" "$E2E_TMP/results.png" || fail "cannot read the results screen"

# The demo's clock starts with the loop's first wait, just after the playing
# field is shown, and never runs ahead of the machine's; seeing each window
# takes a poll of up to a few tenths. Wine may fall behind under load, but
# only so far.
((elapsed >= t - 500)) || fail "the results screen came after $elapsed ms, before the simulator's $t"
((elapsed <= t + 3000)) || fail "the results screen came after $elapsed ms, long after the simulator's $t"

# The points and the rank, clear of the moving credit.
top=677x130+0+0
convert "$E2E_TMP/results.png" -crop "$top" +repage "$E2E_TMP/a.png"
convert "$E2E_TMP/sim.png" -crop "$top" +repage "$E2E_TMP/b.png"
d=$(differing_pixels "$E2E_TMP/a.png" "$E2E_TMP/b.png")
((d < 30)) || fail "the results screen differs from the simulator's in $d pixels"

rc=$(game_exit_status 20)
[ "$rc" -eq 0 ] || fail "the demo's close ended the game with status $rc"
note "ok: results after $elapsed ms of play; $end"
