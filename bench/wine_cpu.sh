#!/usr/bin/env bash
# CPU of the first 20 s of a game left alone: the Linux build and korvalen.exe
# under Wine, one after the other in the same run, each on its own Xvfb with
# openbox and the dummy audio driver. Wine's share includes its wineserver,
# which a Windows program needs for every message it waits on.
#   BUILD=build WINDOWS_BUILD=build-windows bench/wine_cpu.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${BUILD:-build}
WINDOWS_BUILD=${WINDOWS_BUILD:-build-windows}
case $BUILD in /*) ;; *) BUILD=$root/$BUILD ;; esac
case $WINDOWS_BUILD in /*) ;; *) WINDOWS_BUILD=$root/$WINDOWS_BUILD ;; esac
SECONDS_OF_PLAY=${SECONDS_OF_PLAY:-20}
for f in "$BUILD/korvalen" "$WINDOWS_BUILD/korvalen.exe"; do
  [ -x "$f" ] || { echo "bench/wine_cpu.sh: $f missing; make build windows first" >&2; exit 1; }
done
hz=$(getconf CLK_TCK)
cpu_ticks() { awk '{sub(/^.*\) /, ""); print $12 + $13}' "/proc/$1/stat"; }
tmp=$(mktemp -d /tmp/korvalen-winecpu.XXXXXX)
pids=()
cleanup() {
  # Wine first, while its server can still end the programs it started.
  [ -n "${WINEPREFIX:-}" ] && wineserver -k 2>/dev/null || true
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

start_x() {
  Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$tmp/fd" >/dev/null 2>&1 &
  pids+=($!)
  while [ ! -s "$tmp/fd" ]; do sleep 0.1; done
  export DISPLAY=:$(head -n1 "$tmp/fd")
  rm -f "$tmp/fd"
  openbox --sm-disable >/dev/null 2>&1 &
  pids+=($!)
  sleep 1
}

cd "$root/assets"
export SDL_AUDIODRIVER=dummy
# Other work on the machine weighs on both figures; the ratio is only as good
# as the quiet it was measured in.
load_before=$(cut -d' ' -f1-3 /proc/loadavg)

start_x
SDL_VIDEODRIVER=x11 "$BUILD/korvalen" 2>/dev/null &
game=$!
pids+=("$game")
sleep "$SECONDS_OF_PLAY"
linux=$(cpu_ticks "$game")
kill "$game"

# A prefix of its own with a wineserver started here, so that its CPU is ours.
start_x
export WINEPREFIX=${KORVALEN_WINDOWS_CACHE:-$HOME/.cache/korvalen-windows}/wine-bench
export WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
[ -e "$WINEPREFIX/.made" ] || { wineboot --init >/dev/null 2>&1; wineserver -w; touch "$WINEPREFIX/.made"; }
wineserver -f -p &
server=$!
pids+=("$server")
sleep 1
# Start-up of Wine itself is not the game's; the clock starts with its window.
wine "$WINDOWS_BUILD/korvalen.exe" 2>/dev/null &
game=$!
pids+=("$game")
until xdotool search --name 'KORVALEN' >/dev/null 2>&1; do sleep 0.1; done
g0=$(cpu_ticks "$game") s0=$(cpu_ticks "$server")
sleep "$SECONDS_OF_PLAY"
g1=$(cpu_ticks "$game") s1=$(cpu_ticks "$server")

echo "load average           $load_before before, $(cut -d' ' -f1-3 /proc/loadavg) after"
awk -v l="$linux" -v g=$((g1 - g0)) -v s=$((s1 - s0)) -v hz="$hz" -v t="$SECONDS_OF_PLAY" 'BEGIN {
  lp = 100 * l / hz / t; wp = 100 * (g + s) / hz / t
  printf "Linux korvalen         %5.2f %% CPU\n", lp
  printf "korvalen.exe (Wine)    %5.2f %% CPU (game %.2f, wineserver %.2f)\n", wp, 100 * g / hz / t, 100 * s / hz / t
  printf "ratio                  %5.2f\n", (lp > 0 ? wp / lp : 0)
}'
