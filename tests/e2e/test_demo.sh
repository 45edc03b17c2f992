#!/usr/bin/env bash
# Demos: a game played in a real window with real keys and recorded ends in
# korvalen-sim exactly as it ended on the screen; a long demo played twice in
# real windows (with stray keys the second time, which must be ignored) ends
# the same way both times and as the simulator says.
source "$(dirname "$0")/lib.sh"
: "${KORVALEN_SIM:?set KORVALEN_SIM to the simulator}"

start_x
TOP=677x130+0+0  # the results screen's points and rank, clear of the moving credit

# sim_end SCRIPT: prints the simulator's end line for a demo.
sim_end() { (cd "$KORVALEN_ASSETS" && "$KORVALEN_SIM" --script "$1" | tail -n1); }
# sim_results SCRIPT MS OUT: the simulator's results screen at MS.
sim_results() { (cd "$KORVALEN_ASSETS" && "$KORVALEN_SIM" --script "$1" --snapshot "$2:$3" >/dev/null); }
end_ms() { sed -n 's/^{"t":\([0-9]*\),"end":"results".*/\1/p' <<<"$1"; }

same_top() {  # same_top A B WHAT
  # The best score and the ten best under the points are the desktop's own;
  # the simulator keeps neither.
  local own=(-fill black -draw 'rectangle 46,84 190,118' -draw 'rectangle 8,117 239,300')
  convert "$1" "${own[@]}" -crop "$TOP" +repage "$E2E_TMP/a.png"
  convert "$2" "${own[@]}" -crop "$TOP" +repage "$E2E_TMP/b.png"
  local d
  d=$(differing_pixels "$E2E_TMP/a.png" "$E2E_TMP/b.png")
  ((d < 30)) || fail "$3: the results screen differs from the simulator's in $d pixels"
}

# ---- A game played with keys, recorded, replayed by the simulator
GAME_ARGS=(--record-demo "$E2E_TMP/played.txt")
start_game "$KORVALEN_ASSETS" SDL_AUDIODRIVER=dummy
await_window 674x488
focus "$W"
for k in Up Left Up Right Up Left; do
  xdotool key "$k"
  sleep 0.$((RANDOM % 9 + 1))
done
await_window 677x453 60
sleep 0.3
shot "$W" "$E2E_TMP/played.png" || fail "cannot read the results screen"
wm_close "$W"
rc=$(game_exit_status)
[ "$rc" -eq 0 ] || fail "the recorded game ended with status $rc"
keys=$(grep -cE '^[0-9]+ (up|down|left|right)$' "$E2E_TMP/played.txt" || true)
((keys >= 5)) || fail "only $keys keys recorded: $(cat "$E2E_TMP/played.txt")"
grep -qE '^[0-9]+ close$' "$E2E_TMP/played.txt" || fail "the closing was not recorded"
end=$(sim_end "$E2E_TMP/played.txt")
t=$(end_ms "$end")
[ -n "$t" ] || fail "the simulator did not see the game end on the results screen: $end"
sim_results "$E2E_TMP/played.txt" $((t + 200)) "$E2E_TMP/played-sim.png"
same_top "$E2E_TMP/played.png" "$E2E_TMP/played-sim.png" "the recorded game"
note "recorded game agrees with the simulator: $end"

# ---- A long demo, twice
awk '!/^#/ && $1 <= 20000' "$(dirname "$0")/../../bench/scripts/survive-109s.txt" >"$E2E_TMP/long.txt"
end=$(sim_end "$E2E_TMP/long.txt")
t=$(end_ms "$end")
[ -n "$t" ] || fail "the long demo does not end on the results screen: $end"
echo "$((t + 8000)) close" >>"$E2E_TMP/long.txt"
sim_results "$E2E_TMP/long.txt" $((t + 200)) "$E2E_TMP/long-sim.png"
for run in 1 2; do
  GAME_ARGS=(--play-demo "$E2E_TMP/long.txt")
  start_game "$KORVALEN_ASSETS" SDL_AUDIODRIVER=dummy
  await_window 674x488
  if [ $run = 2 ]; then
    focus "$W"
    for k in Down Left Down Right Left; do xdotool key "$k"; sleep 0.2; done
  fi
  await_window 677x453 $((t / 1000 + 30))
  sleep 0.3
  shot "$W" "$E2E_TMP/long$run.png" || fail "run $run: cannot read the results screen"
  same_top "$E2E_TMP/long$run.png" "$E2E_TMP/long-sim.png" "long demo, run $run"
  rc=$(game_exit_status 20)
  [ "$rc" -eq 0 ] || fail "long demo, run $run: status $rc (the demo closes the game)"
done
note "ok: $end"
