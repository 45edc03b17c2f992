#!/usr/bin/env bash
# A real board over loopback: every recorded game that reaches the results
# screen scores on the board what korvalen-sim gives it, whatever the client
# claims; a game is on the board once; the board, entries and scripts read back.
# usage: http_games.sh BOARD SIM ASSETS REPLAYS
set -euo pipefail
BOARD=$1 SIM=$2 ASSETS=$3 REPLAYS=$4
. "$(dirname "$0")/board.sh"
tmp=$(mktemp -d /tmp/korvalen-board-games.XXXXXX)
trap 'stop_board; rm -rf "$tmp"' EXIT
mkdir "$tmp/web"
echo '<title>Korvalen</title>' >"$tmp/web/index.html"
start_board "$tmp/board.log" --database "$tmp/board.db" --games-per-minute 0 --web "$tmp/web"

n=0
for script in "$REPLAYS"/*.script; do
  sim_end=$(cd "$ASSETS" && "$SIM" --script "$script" | tail -n 1)
  [ "$(jq -r .end <<<"$sim_end")" = results ] || continue
  name=$(basename "$script" .script)
  answer=$("$BOARD" submit --server "$URL" --name "game $n" "$script") || {
    fail "$name: refused: $answer"
    continue
  }
  n=$((n + 1))
  [ "$(jq .points <<<"$answer")" = "$(jq -r .puntos <<<"$sim_end")" ] ||
    fail "$name: the board scored $answer, the simulator $sim_end"
  [ "$(jq -r .rank <<<"$answer")" = "$(jq -r .nivel <<<"$sim_end")" ] ||
    fail "$name: the board ranked $answer, the simulator $sim_end"
done
[ "$n" -ge 10 ] || fail "only $n recorded games reach the results screen"

# A claim in the request is not read: the stored points are the replay's.
printf '150 left\n' >"$tmp/forged.script"
real=$(cd "$ASSETS" && "$SIM" --script "$tmp/forged.script" | tail -n 1 | jq -r .puntos)
forged=$(post_json "$(game_json Forger "$tmp/forged.script" '{points: 99999, rank: "UltraSuperJefe"}')")
[ "$(head -n 1 <<<"$forged")" = 201 ] || fail "forged claim: $forged"
id=$(tail -n 1 <<<"$forged" | jq .id)
[ "$(tail -n 1 <<<"$forged" | jq .points)" = "$real" ] || fail "forged claim scored: $forged"
[ "$(curl -s "$URL/api/games/$id" | jq .points)" = "$real" ] || fail "forged claim stored"

# The same game again, however written and named, is the entry already there.
printf '# the same events\n00150   left # written otherwise\n' >"$tmp/again.script"
again=$(post_json "$(game_json Other "$tmp/again.script")")
[ "$(head -n 1 <<<"$again")" = 200 ] || fail "a game sent twice: $again"
[ "$(tail -n 1 <<<"$again" | jq .id)" = "$id" ] || fail "a game sent twice got a new entry: $again"
[ "$(tail -n 1 <<<"$again" | jq -r .name)" = Forger ] || fail "a game sent twice was renamed"

# Its script reads back and replays to the same entry.
curl -sf "$URL/api/games/$id/script" >"$tmp/back.script" || fail "no script for $id"
back=$("$BOARD" submit --server "$URL" --name Back "$tmp/back.script") || fail "script read back refused"
[ "$(jq .id <<<"$back")" = "$id" ] || fail "the script read back is another game: $back"

# The board: best first, places in order, the long game on top.
top=$(curl -sf "$URL/api/board?limit=3")
[ "$(jq '.entries | length' <<<"$top")" = 3 ] || fail "limit=3 gave $top"
[ "$(jq -c '[.entries[].place]' <<<"$top")" = '[1,2,3]' ] || fail "places: $top"
[ "$(jq '.entries[0].points' <<<"$top")" = 220 ] || fail "not best first: $top"
jq -e '.entries | (.[0].points >= .[1].points) and (.[1].points >= .[2].points)' <<<"$top" >/dev/null ||
  fail "not in order: $top"
jq -e '.entries[0].date | test("^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z$")' <<<"$top" \
  >/dev/null || fail "date: $top"
[ "$(curl -sf "$URL/api/board" | jq '.entries | length')" = 10 ] || fail "the board holds 10 by default"
[ "$(curl -sf "$URL/healthz" | jq -r .status)" = ok ] || fail healthz
[ "$(curl -sf "$URL/")" = '<title>Korvalen</title>' ] || fail "the page is not served at /"

# A refusal from the command line is an error.
echo 'not a script' >"$tmp/bad.script"
if "$BOARD" submit --server "$URL" --name Bad "$tmp/bad.script" 2>"$tmp/err"; then
  fail "submit of a bad script succeeded"
fi
grep -q '"error"' "$tmp/err" || fail "submit printed no error: $(cat "$tmp/err")"

# The command line's own answers.
"$BOARD" --version | grep -qx 'korvalen-board [0-9.]*' || fail "--version"
"$BOARD" --help | grep -q 'korvalen-board submit' || fail "--help"
status=0
"$BOARD" --port 70000 2>/dev/null || status=$?
[ "$status" = 2 ] || fail "a port out of range ended with $status, not 2"

stop_board
[ "$failures" -eq 0 ] || exit 1
echo "ok: $n recorded games scored as korvalen-sim scores them"
