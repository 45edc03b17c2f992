#!/usr/bin/env bash
# Every bound of a real board answers with its status and a plain message in
# JSON: one row a bound.
# usage: http_bounds.sh BOARD ASSETS REPLAYS
set -euo pipefail
BOARD=$1 ASSETS=$2 REPLAYS=$3
. "$(dirname "$0")/board.sh"
tmp=$(mktemp -d /tmp/korvalen-board-bounds.XXXXXX)
trap 'stop_board; rm -rf "$tmp"' EXIT

# Bounds small enough to meet quickly: one minute of play, a body in 1 s.
start_board "$tmp/board.log" --database "$tmp/board.db" --games-per-minute 0 --game-minutes 1 \
  --body-seconds 1

seq 0 20000 | sed 's/$/ up/' >"$tmp/many.script"
head -c 600000 /dev/zero | tr '\0' '#' >"$tmp/huge.script"
game() { game_json "$1" "$2"; }
long=$REPLAYS/long_game.script idle=$REPLAYS/idle.script

# status | what the message says | the body sent
rows=(
  "413|at most 524288 bytes|$(game Ana "$tmp/huge.script")"
  "400|not a JSON object|{\"name\": \"Ana\", "
  "400|not a JSON object|[1, 2]"
  "400|\"name\" as a string|{\"script\": \"\"}"
  "400|\"script\" as a string|{\"name\": \"Ana\", \"script\": 7}"
  "400|\"version\" is a string|{\"name\": \"Ana\", \"script\": \"\", \"version\": 1}"
  "400|letters, digits and spaces|{\"name\": \"<b>Ana</b>\", \"script\": \"\"}"
  "400|at most 12 characters|{\"name\": \"Anastasia Pérez\", \"script\": \"\"}"
  "400|a game needs a name|{\"name\": \"   \", \"script\": \"\"}"
  "400|the script is not a game: line 2|{\"name\": \"Ana\", \"script\": \"10 up\\n20 jump\\n\"}"
  "413|more than 20000 events|$(game Ana "$tmp/many.script")"
  "422|closed before its end|{\"name\": \"Ana\", \"script\": \"100 close\\n\"}"
  "422|does not end within 1 minutes|$(game Ana "$long")"
)
for row in "${rows[@]}"; do
  IFS='|' read -r status message body <<<"$row"
  printf '%s' "$body" >"$tmp/body"
  got=$(curl -s -o "$tmp/answer" -w '%{http_code}' -H 'Content-Type: application/json' \
    --data-binary @"$tmp/body" "$URL/api/games")
  [ "$got" = "$status" ] || fail "expected $status for '$message', got $got: $(cat "$tmp/answer")"
  jq -e --arg m "$message" '.error | type == "string" and contains($m)' "$tmp/answer" >/dev/null ||
    fail "expected an error with '$message': $(head -c 300 "$tmp/answer")"
done

# Reads: status | what the message says | the path
reads=(
  "400|limit is a whole number from 1 to 100|/api/board?limit=0"
  "400|limit is a whole number from 1 to 100|/api/board?limit=101"
  "400|limit is a whole number from 1 to 100|/api/board?limit=ten"
  "404|no game with that id|/api/games/999999"
  "404|no game with that id|/api/games/99999999999999999999"
  "404|no game with that id|/api/games/999999/script"
  "404|nothing here|/api/nothing"
  "414|the address is too long|/api/board?limit=$(head -c 9000 /dev/zero | tr '\0' 1)"
)
for row in "${reads[@]}"; do
  IFS='|' read -r status message path <<<"$row"
  got=$(curl -s -o "$tmp/answer" -w '%{http_code}' "$URL$path")
  [ "$got" = "$status" ] || fail "expected $status for $path, got $got: $(cat "$tmp/answer")"
  jq -e --arg m "$message" '.error | contains($m)' "$tmp/answer" >/dev/null ||
    fail "expected an error with '$message' for ${path:0:40}: $(head -c 300 "$tmp/answer")"
done

# A body that trickles in past its time: the headers, half the body, a pause.
port=${URL##*:}
exec 3<>"/dev/tcp/127.0.0.1/$port"
printf 'POST /api/games HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nContent-Length: 40\r\n\r\n{"name": "Slow", ' >&3
sleep 2.5
printf '"script": ""}       ' >&3
slow=$(timeout 10 cat <&3 || true)
exec 3<&-
grep -q '^HTTP/1.1 408' <<<"$slow" || fail "a slow body: $(head -n 1 <<<"$slow")"
grep -q '"error":"the game came too slowly"' <<<"$slow" || fail "a slow body's message: $slow"

stop_board
# Games from one address, two a minute: the third waits, told how long. Behind
# a proxy the address is the last one the proxy names.
start_board "$tmp/rate.log" --database "$tmp/rate.db" --games-per-minute 2 --behind-proxy
send_from() { # send_from ADDRESS N: the status of game N sent from ADDRESS
  printf '%d left\n' "$((200 + $2))" >"$tmp/rate.script"
  curl -s -D "$tmp/headers" -o "$tmp/answer" -w '%{http_code}' -H "X-Forwarded-For: $1" \
    --data-binary "$(game "Rate $2" "$tmp/rate.script")" "$URL/api/games"
}
for i in 1 2; do
  [ "$(send_from "198.51.100.7, 10.0.0.1" "$i")" = 201 ] || fail "game $i was limited"
done
[ "$(send_from "10.0.0.1" 3)" = 429 ] || fail "the third game in a minute was not limited"
jq -e '.error | contains("too many games from your address; try again in 30 s")' "$tmp/answer" \
  >/dev/null || fail "429's message: $(cat "$tmp/answer")"
grep -qi '^Retry-After: 30' "$tmp/headers" || fail "429 without Retry-After"
[ "$(send_from "10.0.0.2" 4)" = 201 ] || fail "another address was limited"

stop_board
[ "$failures" -eq 0 ] || exit 1
echo "ok: every bound answers with its status and message"
