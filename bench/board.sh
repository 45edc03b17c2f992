#!/usr/bin/env bash
# The board under load over loopback, on SQLite and on a private PostgreSQL:
# verified games a second (each a 192-second survivor's game) for the board's
# CPU, latency at a paced rate, and reads of the board. Bounded: a few
# hundred games and a few seconds a phase. Prints rows of the table in
# docs/performance.md.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${BUILD:-build}
case $BUILD in /*) ;; *) BUILD=$root/$BUILD ;; esac
BOARD=$BUILD/korvalen-board ASSETS=$root/assets
load=$BUILD/bench/korvalen-bench-board
script=$root/bench/scripts/survive-long.txt
for p in "$BOARD" "$load"; do
  [ -x "$p" ] || { echo "bench/board.sh: $p missing; build first (make build)" >&2; exit 1; }
done
. "$root/tests/board/board.sh"
. "$root/tests/board/postgres.sh"
tmp=$(mktemp -d /tmp/korvalen-bench-board.XXXXXX)
trap 'stop_board; stop_postgres; rm -rf "$tmp"' EXIT
hz=$(getconf CLK_TCK)
cpu_s() { awk -v hz="$hz" '{sub(/^.*\) /, ""); print ($12 + $13) / hz}' "/proc/$1/stat"; }

row() { # row NAME DATABASE
  start_board "$tmp/$1.log" --database "$2" --games-per-minute 0
  local c0 c1 flat paced reads
  c0=$(cpu_s "$BOARD_PID")
  flat=$("$load" games "$URL" "$script" 0 300 0 60)
  c1=$(cpu_s "$BOARD_PID")
  paced=$("$load" games "$URL" "$script" 300 500 100 5)
  reads=$("$load" reads "$URL" 5)
  stop_board
  awk -v name="$1" -v flat="$flat" -v paced="$paced" -v reads="$reads" -v cpu="$(awk -v a="$c0" -v b="$c1" 'BEGIN {print b - a}')" \
    'BEGIN {
      split(flat, f, " "); split(paced, p, " "); split(reads, r, " ");
      printf "| %s | %d | %.0f | %.0f | %.1f / %.1f | %.1f / %.1f (%.0f/s) | %d |\n",
        name, f[1], f[2], f[1] / cpu, f[3], f[4], p[3], p[4], p[2], r[2]
    }'
}

echo "| database | games | games/s | games per CPU-second | p50 / p99 ms, flat out | p50 / p99 ms, paced | board reads/s |"
echo "|---|---|---|---|---|---|---|"
row SQLite "$tmp/board.db"
if start_postgres; then
  row PostgreSQL "$PG_URL"
else
  echo "bench/board.sh: no PostgreSQL server installed; its row is left out" >&2
fi
