#!/usr/bin/env bash
# SIGKILL of the board in the middle of a stream of games loses none it
# acknowledged, on SQLite and on PostgreSQL.
# usage: kill.sh BOARD ASSETS sqlite|postgres
set -euo pipefail
BOARD=$1 ASSETS=$2 kind=$3
here=$(dirname "$0")
. "$here/board.sh"
. "$here/postgres.sh"
tmp=$(mktemp -d /tmp/korvalen-board-kill.XXXXXX)
trap 'stop_board; stop_postgres; rm -rf "$tmp"' EXIT

case $kind in
sqlite) db=$tmp/board.db ;;
postgres)
  if ! start_postgres; then
    echo "SKIP: PostgreSQL's server is not installed (apt-get install postgresql)"
    exit 77
  fi
  db=$PG_URL
  ;;
esac

# Two clients each send distinct short games until the board stops
# answering, noting every id it acknowledged with the points it gave.
client() { # client FIRST
  local i=$1 answer status
  while :; do
    printf '%d left\n' "$((100 + i))" >"$tmp/game$1.script"
    answer=$(curl -s -m 10 -w '\n%{http_code}' -H 'Content-Type: application/json' \
      --data-binary "$(game_json "Kill $i" "$tmp/game$1.script")" "$URL/api/games") || return 0
    status=$(tail -n 1 <<<"$answer")
    case $status in
    201) head -n 1 <<<"$answer" | jq -c '{id, points}' >>"$tmp/acked$1" ;;
    *) return 0 ;;
    esac
    i=$((i + 2))
  done
}

start_board "$tmp/board.log" --database "$db" --games-per-minute 0
: >"$tmp/acked0"
: >"$tmp/acked1"
client 0 &
c0=$!
client 1 &
c1=$!
# Kill it mid-stream, once it has acknowledged a few.
for _ in $(seq 400); do
  [ "$(cat "$tmp/acked0" "$tmp/acked1" | wc -l)" -ge 30 ] && break
  sleep 0.05
done
kill -KILL "$BOARD_PID"
wait "$BOARD_PID" 2>/dev/null || true
BOARD_PID=
wait "$c0" "$c1" || true

acked=$(cat "$tmp/acked0" "$tmp/acked1" | wc -l)
[ "$acked" -ge 30 ] || fail "only $acked games were acknowledged before the kill"
start_board "$tmp/again.log" --database "$db" --games-per-minute 0
while read -r line; do
  id=$(jq .id <<<"$line")
  got=$(curl -s "$URL/api/games/$id" | jq -c '{id, points}')
  [ "$got" = "$line" ] || fail "acknowledged $line, after the kill $got"
done < <(cat "$tmp/acked0" "$tmp/acked1")

stop_board
[ "$failures" -eq 0 ] || exit 1
echo "ok ($kind): all $acked acknowledged games survived SIGKILL"
