#!/usr/bin/env bash
# theme_memory.sh GAME ASSETS: what the real game maps and holds with the stock
# theme and with a player's own Tema.mid, each left alone for 8 s (the theme
# playing, the ship hit after about 4 s). Prints two rows of bench/run.sh's
# table. Needs an X server in DISPLAY; the audio driver is the caller's.
set -euo pipefail
game=$1 assets=$2
work=$(mktemp -d /tmp/korvalen-theme-memory.XXXXXX)
trap 'rm -rf "$work"' EXIT

# measure NAME DIR: "LIBRARIES PEAK_KIB" of a game run in DIR.
measure() {
  (cd "$2" && exec "$game") >/dev/null 2>"$work/$1.err" &
  local pid=$!
  sleep 8
  local libs hwm
  libs=$(awk '$6 ~ /\.so/ {print $6}' "/proc/$pid/maps" | sort -u | wc -l)
  hwm=$(awk '$1 == "VmHWM:" {print $2}' "/proc/$pid/status")
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo "$libs $hwm"
}

cp -r "$assets" "$work/own"
# One byte of the track's name: still a valid file, no longer the stock theme.
printf "\\x$(printf %02x $(($(od -An -tu1 -j29 -N1 "$work/own/sfx/Tema.mid") ^ 1)))" |
  dd of="$work/own/sfx/Tema.mid" bs=1 seek=29 conv=notrunc status=none

read -r stock_libs stock_hwm < <(measure stock "$assets")
read -r own_libs own_hwm < <(measure own "$work/own")
row() { printf "%-44s %-16s %-14s %-14s %-7s %s\n" "$@"; }
row "shared libraries mapped (stock / own MIDI)" "<=30" "$stock_libs / $own_libs" "" "" \
  "$([ "$stock_libs" -le 30 ] && echo ok || echo FAIL)"
row "peak RSS, stock theme / own Tema.mid" "<14 MB" \
  "$(awk -v s="$stock_hwm" -v o="$own_hwm" 'BEGIN {printf "%.1f / %.1f MB", s / 1024, o / 1024}')" "" "" \
  "$(awk -v s="$stock_hwm" 'BEGIN {print s < 14 * 1024 ? "ok" : "FAIL"}')"
