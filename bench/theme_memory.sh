#!/usr/bin/env bash
# theme_memory.sh GAME ASSETS [PEER]: what the real game maps and holds with the
# stock theme and with a player's own Tema.mid, each left alone for 8 s (the
# theme playing, the field waiting for the first key). Prints two rows of
# bench/run.sh's table; PEER (the same game on Debian's libSDL2) fills the
# peer column. Needs an X server in DISPLAY; the audio driver is the caller's.
set -euo pipefail
game=$1 assets=$2 peer=${3:-}
work=$(mktemp -d /tmp/korvalen-theme-memory.XXXXXX)
trap 'rm -rf "$work"' EXIT

# measure NAME DIR [PROGRAM]: "LIBRARIES PEAK_KIB" of a game run in DIR.
measure() {
  local program=${3:-$game}
  (cd "$2" && exec "$program") >/dev/null 2>"$work/$1.err" &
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
peer_libs="" peer_hwm=""
if [ -n "$peer" ]; then
  read -r p_stock_libs p_stock_hwm < <(measure peer-stock "$assets" "$peer")
  read -r p_own_libs p_own_hwm < <(measure peer-own "$work/own" "$peer")
  peer_libs="$p_stock_libs / $p_own_libs"
  peer_hwm=$(awk -v s="$p_stock_hwm" -v o="$p_own_hwm" 'BEGIN {printf "%.1f / %.1f", s / 1024, o / 1024}')
fi
row() { printf "%-44s %-16s %-14s %-14s %-7s %s\n" "$@"; }
row "shared libraries mapped (stock / own MIDI)" "<=30" "$stock_libs / $own_libs" "$peer_libs" "" \
  "$([ "$stock_libs" -le 30 ] && echo ok || echo FAIL)"
row "peak RSS, stock theme / own Tema.mid" "<14 MB" \
  "$(awk -v s="$stock_hwm" -v o="$own_hwm" 'BEGIN {printf "%.1f / %.1f MB", s / 1024, o / 1024}')" "$peer_hwm" "" \
  "$(awk -v s="$stock_hwm" 'BEGIN {print s < 14 * 1024 ? "ok" : "FAIL"}')"
