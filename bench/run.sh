#!/usr/bin/env bash
# Runs every benchmark and prints one table. Needs the build (BUILD, default
# build) with its bench/ programs; starts its own Xvfb with openbox, so the
# desktop it runs on is never touched. About four minutes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${BUILD:-build}
case $BUILD in /*) ;; *) BUILD=$root/$BUILD ;; esac
bin=$BUILD/bench
scripts=$root/bench/scripts
out=$(mktemp -d /tmp/korvalen-bench.XXXXXX)
hz=$(getconf CLK_TCK)
cd "$root/assets"

for p in korvalen-bench-floor korvalen-bench-timers korvalen-bench-frame korvalen-bench-startup korvalen-bench-cpu \
  korvalen-bench-cue; do
  [ -x "$bin/$p" ] || { echo "bench/run.sh: $bin/$p missing; build first (make build)" >&2; exit 1; }
done

pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT

log() { echo "bench: $*" >&2; }
median() { sort -g | awk '{v[NR]=$1} END {if (NR) print v[int((NR+1)/2)]; else print "nan"}'; }
# CPU seconds (user + system, every thread) a live process has used so far.
cpu_s() { awk -v hz="$hz" '{sub(/^.*\) /, ""); print ($12 + $13) / hz}' "/proc/$1/stat"; }
# cpu_window WARM SPAN NAME PID...: each process's CPU seconds after WARM
# seconds ($out/NAME0.txt) and SPAN seconds later ($out/NAME1.txt).
cpu_window() {
  local warm=$1 span=$2 name=$3 p
  shift 3
  sleep "$warm"
  for p; do cpu_s "$p"; done >"$out/${name}0.txt"
  sleep "$span"
  for p; do cpu_s "$p"; done >"$out/${name}1.txt"
}
vm_kib() { awk -v f="$2:" '$1 == f {print $2}' "/proc/$1/status"; }
now_s() { date +%s.%N; }
sleep_until() { local left; left=$(awk -v t="$1" -v n="$(now_s)" 'BEGIN {d = t - n; print (d > 0 ? d : 0)}'); sleep "$left"; }

# ---- headless: frame cost, simulator speed, memory over a long game
log "frame cost and simulator speed"
# One run per set of counters: the CSV report wants the same ones in every row.
for set in 'BM_FullPaint|BM_MeteorFrame' 'BM_LongGame/'; do
  "$bin/korvalen-bench-frame" --script "$scripts/survive-long.txt" --benchmark_repetitions=5 \
    --benchmark_filter="$set" --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null
done >"$out/frame.csv"
gb() {  # gb NAME COLUMN: the median row's value of a column (by header name)
  awk -F, -v n="\"$1_median\"" -v c="$2" '/^name,/ {for (i = 1; i <= NF; i++) {k = $i; gsub(/"/, "", k); h[k] = i}; next}
    $1 == n {print $h[c]}' "$out/frame.csv"
}
paint_us=$(gb BM_FullPaint cpu_time)
meteor_us=$(gb BM_MeteorFrame cpu_time)
sim_rate=$(gb BM_LongGame/0/process_time game_min_per_cpu_s)
painted_rate=$(gb BM_LongGame/1/process_time game_min_per_cpu_s)
"$bin/korvalen-bench-frame" --script "$scripts/survive-long.txt" --benchmark_filter=BM_LongGameMemory \
  --benchmark_format=csv >"$out/mem.csv" 2>/dev/null
long_growth=$(awk -F, '/^name,/ {for (i = 1; i <= NF; i++) {k = $i; gsub(/"/, "", k); h[k] = i}; next} /BM_LongGameMemory/ {print $h["rss_growth_kib"]}' "$out/mem.csv")

game_s=$(awk '!/^#/ {t = $1} END {print t / 1000}' "$scripts/survive-long.txt")
for i in 1 2 3 4 5; do
  "$bin/korvalen-bench-cpu" "$BUILD/korvalen-sim" --script "$scripts/survive-long.txt" \
    --until "${game_s%.*}000" 2>&1 >"$out/sim.jsonl" | awk '/^cpu_ms/ {print $2}'
done >"$out/sim_cpu.txt"
sim_cpu_ms=$(median <"$out/sim_cpu.txt")
grep -q '"end":"until"' "$out/sim.jsonl" || log "warning: the simulated long game did not survive"

# ---- a private X server
display=:$((90 + RANDOM % 400))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 0.5
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}  # the same device for game and floor

# ---- start-up
# Beside the game: the same game on Debian's libSDL2 (built beside the lean
# one, cmake/lean_sdl.cmake), and the build before the sound rewrite, built
# once from the history (bench/before_build.sh) for the start-up goal.
before_rev=ed32b67
log "the game as it was at $before_rev"
before=$(bash "$root/bench/before_build.sh" "$before_rev")
system=$BUILD/system-sdl/korvalen
[ -x "$system" ] || system=""
log "start-up"
"$bin/korvalen-bench-startup" 7 "$BUILD/korvalen" >"$out/start_game.txt" 2>/dev/null
# Interleaved, so that a change of load falls on both alike.
for round in 1 2 3; do
  if [ -n "$before" ]; then "$bin/korvalen-bench-startup" 5 "$before" >"$out/start_before$round.txt" 2>/dev/null; fi
  "$bin/korvalen-bench-startup" 5 "$BUILD/korvalen" >"$out/start_lean$round.txt" 2>/dev/null
  if [ -n "$system" ]; then "$bin/korvalen-bench-startup" 5 "$system" >"$out/start_system$round.txt" 2>/dev/null; fi
done
# The median of the three rounds' medians.
start_of() { cat "$out"/start_"$1"[123].txt 2>/dev/null | awk '/median/ {print $2}' | median; }
start_lean=$(start_of lean)
start_before=$(start_of before)
start_system=$(start_of system)
"$bin/korvalen-bench-startup" 7 "$bin/korvalen-bench-floor" --seconds 3 >"$out/start_floor.txt" 2>/dev/null
"$bin/korvalen-bench-startup" 5 "$bin/korvalen-bench-floor" --seconds 3 --no-music >"$out/start_nomusic.txt" 2>/dev/null
"$bin/korvalen-bench-startup" 5 "$bin/korvalen-bench-floor" --seconds 3 --no-audio >"$out/start_noaudio.txt" 2>/dev/null
start_game=$(awk '/median/ {print $2}' "$out/start_game.txt")
start_floor=$(awk '/median/ {print $2}' "$out/start_floor.txt")
start_nomusic=$(awk '/median/ {print $2}' "$out/start_nomusic.txt")
start_noaudio=$(awk '/median/ {print $2}' "$out/start_noaudio.txt")

# ---- a real game through xdotool, beside the floor
log "a demo in a real window (about two minutes)"
# The game plays the survivor script as a demo: its logical clock hands each
# key over at its own instant, as korvalen-sim does, so the ship lives to the
# end of the measured window and the figures are the game's, not an error
# path's.
(cd "$root/assets" && exec "$BUILD/korvalen" --scale 1 --play-demo "$scripts/survive-109s.txt") \
  >/dev/null 2>"$out/game.err" &
game=$!
pids+=($game)
"$bin/korvalen-bench-floor" --seconds 115 >/dev/null 2>&1 &
floor=$!
pids+=($floor)
# The demo's clock starts at the loop's first wait, just before the window is
# active.
for _ in $(seq 2000); do
  [ "$(xdotool getactivewindow getwindowpid 2>/dev/null)" = "$game" ] && break
  sleep 0.002
done
t0=$(now_s)
wid=$(xdotool getactivewindow)

sample() {  # sample AT_S LABEL: CPU and memory of both at game time AT_S
  sleep_until "$(awk -v a="$t0" -v b="$1" 'BEGIN {printf "%.3f", a + b}')"
  echo "$2 $(cpu_s "$game") $(cpu_s "$floor") $(vm_kib "$game" VmRSS) $(vm_kib "$game" VmHWM) $(vm_kib "$floor" VmRSS)"
}
{
  sample 1 a0; sample 11 a1; sample 21 a2; sample 31 a3
} >"$out/samples.txt"

# While nothing is measured on the game, the timers and the synthesizer.
log "timer lateness and synthesizer settings"
# The game's own settings: the theme through the synthesizer, the rendered
# theme, the device open with nothing playing, and the same device paused.
fs_variants=("22050 512" "22050 512 --midi sfx/Tema.ogg" "22050 512 --no-music"
  "22050 512 --no-music --asleep" "22050 512 --no-audio")
fs_pids=()
for v in "${fs_variants[@]}"; do
  set -- $v
  "$bin/korvalen-bench-floor" --no-video --loop --seconds 24 --freq "$1" --chunk "$2" "${@:3}" >/dev/null 2>&1 &
  fs_pids+=($!)
  pids+=($!)
done
cpu_window 3 20 fs "${fs_pids[@]}"
"$bin/korvalen-bench-timers" 25 >"$out/timers.txt" 2>/dev/null

{
  sample 80.5 b0; sample 89.5 b1; sample 98.5 b2; sample 107.5 b3
} >>"$out/samples.txt"
alive=no
xwininfo -id "$wid" 2>/dev/null | grep -q IsViewable && alive=yes
[ $alive = yes ] || log "warning: the playing field did not last the scripted game"
hit=no
xdotool search --name '^Korvalen$' >/dev/null 2>&1 && hit=yes
[ $hit = no ] || log "note: an error window came up in the real-time game"
kill "$game" "$floor" 2>/dev/null || true

# ---- what the game maps and holds with the stock theme and a player's own
log "libraries and memory with the stock theme and a player's own Tema.mid (about 20 s)"
bash "$root/bench/theme_memory.sh" "$BUILD/korvalen" "$root/assets" $system >"$out/theme_memory.txt"

# ---- cue start delay, from a disk-audio recording: asleep between cues as
# the game is, beside awake as the device was before (the peer column)
log "cue start delay (about a minute)"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out/cue.raw" "$bin/korvalen-bench-cue" 9 >"$out/cue.txt" 2>/dev/null
rm -f "$out/cue.raw"

# ---- the table
awk -v paint="$paint_us" -v meteor="$meteor_us" -v simrate="$sim_rate" -v paintedrate="$painted_rate" \
    -v simcpu="$sim_cpu_ms" -v games="$game_s" -v longgrowth="$long_growth" \
    -v sg="$start_game" -v sf="$start_floor" -v snm="$start_nomusic" -v sna="$start_noaudio" \
    -v sl="$start_lean" -v sb="$start_before" -v ss="$start_system" -v brev="$before_rev" \
    -v alive="$alive" -v hit="$hit" -v fsv="$(printf '%s;' "${fs_variants[@]}")" \
    -v fs0="$(paste -sd' ' "$out/fs0.txt")" -v fs1="$(paste -sd' ' "$out/fs1.txt")" '
function med3(a, b, c) { return a < b ? (b < c ? b : (a < c ? c : a)) : (a < c ? a : (b < c ? c : b)) }
function row(fig, goal, meas, peer, ratio, verdict) {
  printf "%-44s %-16s %-14s %-14s %-7s %s\n", fig, goal, meas, peer, ratio, verdict
}
function pct(x) { return sprintf("%.2f %%", x) }
FILENAME ~ /samples/ { g[$1] = $2; f[$1] = $3; rss[$1] = $4; hwm[$1] = $5; frss[$1] = $6; next }
FILENAME ~ /timers/ { tp50[$1] = $3 / 1000; tp99[$1] = $4 / 1000; tmax[$1] = $5 / 1000; tn[$1] = $2; next }
FILENAME ~ /cue/ { cue[$1] = cue[$1] " " $2; cmed[$1, $2] = $3; cmax[$1, $2] = $4; slept[$1, $2] = $5; next }
END {
  row("figure", "goal", "measured", "floor/peer", "ratio", "")
  row("------", "----", "--------", "----------", "-----", "")
  for (w = 0; w < 2; w++) {
    p = w ? "b" : "a"
    for (k = 0; k < 3; k++) {
      slice = w ? 9 : 10  # the ship is safe to 109 s, so the later window is shorter
      gs[k] = (g[p (k + 1)] - g[p k]) * 100 / slice; fl[k] = (f[p (k + 1)] - f[p k]) * 100 / slice
    }
    gc = med3(gs[0], gs[1], gs[2]); fc = med3(fl[0], fl[1], fl[2])
    name = w ? "CPU, 80-107 s (all hazards, theme over)" : "CPU, 0-30 s (theme playing)"
    ratio = fc > 0 ? gc / fc : 0
    goal = w ? 1.2 : 0.7
    row(name, "<=" goal "x", pct(gc), pct(fc), sprintf("%.2f", ratio), ratio <= goal ? "ok" : "FAIL")
  }
  n = split(fsv, v, ";"); split(fs0, a, " "); split(fs1, b, " ")
  for (i = 1; i < n; i++) {
    c = (b[i] - a[i]) / 20 * 100
    if (i == 1) base = c
    row("  audio only " v[i], "-", pct(c), "", i == 1 ? "1.00" : sprintf("%.2f", base > 0 ? c / base : 0), "")
  }
  split("10 50 100 150", iv, " ")
  for (i = 1; i <= 4; i++) {
    t = iv[i]
    row("timer " t " ms lateness p50 / p99", "<1 / <4 ms", sprintf("%.2f / %.2f", tp50[t], tp99[t]),
        sprintf("max %.1f", tmax[t]), "", (tp50[t] < 1 && tp99[t] < 4) ? "ok" : "FAIL")
  }
  n = split(cue["awake"], cues, " ")
  for (i = 1; i <= n; i++) {
    c = cues[i]
    row("cue delay " c ", median (max)", "<30 ms", sprintf("%s (%s)", cmed["asleep", c], cmax["asleep", c]),
        sprintf("%s (%s)", cmed["awake", c], cmax["awake", c]), "", cmed["asleep", c] + 0 < 30 ? "ok" : "FAIL")
  }
  row("full paint of the field", "<1 ms", sprintf("%.3f ms", paint / 1000), "", "", paint < 1000 ? "ok" : "FAIL")
  row("meteor frame (paint + ellipse)", "<1 ms", sprintf("%.3f ms", meteor / 1000), "", "", meteor < 1000 ? "ok" : "FAIL")
  row("start-up to first frame", "<150 ms", sprintf("%.0f ms", sg), sprintf("%.0f ms", sf), sprintf("%.2f", sg / sf),
      sg < 150 ? "ok" : "FAIL")
  row("  floor without music / without audio", "-", sprintf("%.0f / %.0f", snm, sna), "", "", "")
  if (sb != "nan" && sb > 0)
    row("start-up against " brev " (before the sound)", "<=0.7x", sprintf("%.0f ms", sl), sprintf("%.0f ms", sb),
        sprintf("%.2f", sl / sb), sl / sb <= 0.7 ? "ok" : "FAIL")
  else
    row("start-up against " brev " (before the sound)", "<=0.7x", sprintf("%.0f ms", sl), "not built", "", "")
  if (ss != "nan" && ss > 0)
    row("  the same game on Debian\047s libSDL2", "-", sprintf("%.0f ms", ss), sprintf("%.0f ms", sb), sb > 0 ? sprintf("%.2f", ss / sb) : "", "")
  hw = hwm["b3"] / 1024
  row("peak RSS in a real game", "<20 MB", sprintf("%.1f MB", hw), sprintf("%.1f MB", frss["b3"] / 1024),
      sprintf("%.2f", hwm["b3"] / frss["b3"]), hw < 20 ? "ok" : "FAIL")
  gr = (rss["b3"] - rss["b0"]) / 1024
  row("RSS growth, real game 80-107 s", "<1 MB", sprintf("%.2f MB", gr), "", "", gr < 1 ? "ok" : "FAIL")
  row("RSS growth, headless " sprintf("%.0f", games / 60) "-min game", "<1 MB", sprintf("%.2f MB", longgrowth / 1024), "", "",
      longgrowth < 1024 ? "ok" : "FAIL")
  # In-process rate: the game alone, without the fixed cost of start-up.
  ten = simrate > 0 ? 10 / simrate * 1000 : 0
  row("simulator, CPU per 10 game-min", "<<50 ms", sprintf("%.1f ms", ten), sprintf("%.0f painted", 10 / paintedrate * 1000), "", ten < 50 ? "ok" : "FAIL")
  row("  game-min per CPU s (in-process)", "-", sprintf("%.0f", simrate), sprintf("%.0f painted", paintedrate), "", "")
  row("  korvalen-sim process, " sprintf("%.0f", games) "-s game", "-", sprintf("%.1f ms", simcpu), "", "", "")
  row("field up to the end of the real game", "yes", alive, "", "", alive == "yes" ? "ok" : "FAIL")
  row("  an error window on the way", "no", hit, "", "", hit == "no" ? "ok" : "FAIL")
}' "$out/samples.txt" "$out/timers.txt" "$out/cue.txt"
cat "$out/theme_memory.txt"
# ---- scaled presentation: the same demo at x1, x2 and x3 beside the floor
# Each in a 4K Xvfb of its own (so no window covers another), played from a
# demo so all three see the same game; CPU over 30 s of it.
log "the same demo at scale 1, 2 and 3 (about 40 s)"
awk '!/^#/ && $1 <= 35000' "$scripts/survive-109s.txt" >"$out/scaled-demo.txt"
echo "40000 close" >>"$out/scaled-demo.txt"
scaled=()
for k in 1 2 3 floor; do
  d=:$((500 + RANDOM % 400))
  Xvfb "$d" -screen 0 3840x2160x24 -nolisten tcp >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do DISPLAY=$d xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
  if [ $k = floor ]; then
    DISPLAY=$d "$bin/korvalen-bench-floor" --seconds 45 >/dev/null 2>&1 &
  else
    DISPLAY=$d "$BUILD/korvalen" --scale "$k" --play-demo "$out/scaled-demo.txt" >/dev/null 2>&1 &
  fi
  scaled+=($!)
  pids+=($!)
done
cpu_window 4 30 scaled "${scaled[@]}"
paste "$out/scaled0.txt" "$out/scaled1.txt" | awk '
function row(fig, goal, meas, peer, ratio, verdict) {
  printf "%-44s %-16s %-14s %-14s %-7s %s\n", fig, goal, meas, peer, ratio, verdict
}
{ c[NR] = ($2 - $1) / 30 * 100 }
END {
  row("CPU of a demo game at x1 (4-34 s)", "-", sprintf("%.2f %%", c[1]), sprintf("%.2f %%", c[4]), sprintf("%.2f", c[4] > 0 ? c[1] / c[4] : 0), "")
  for (k = 2; k <= 3; k++) {
    r = c[1] > 0 ? c[k] / c[1] : 0
    row("  the same at x" k " (ratio to x1)", k == 3 ? "<=1.5x x1" : "-", sprintf("%.2f %%", c[k]), sprintf("%.2f %% x1", c[1]),
        sprintf("%.2f", r), k == 3 ? (r <= 1.5 ? "ok" : "FAIL") : "")
  }
}'
log "raw results in $out"
