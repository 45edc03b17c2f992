#!/usr/bin/env bash
# The board's SQLite file on a full disk: a game that finds no room is a
# clear 507, and nothing of it is kept; what was acknowledged stays.
# Needs a small tmpfs, so root where mount works.
# usage: full_disk.sh BOARD ASSETS
set -euo pipefail
BOARD=$1 ASSETS=$2
. "$(dirname "$0")/board.sh"
tmp=$(mktemp -d /tmp/korvalen-board-full.XXXXXX)
disk=$tmp/disk
mkdir "$disk"
trap 'stop_board; umount "$disk" 2>/dev/null; rm -rf "$tmp"' EXIT
if [ "$(id -u)" -ne 0 ] || ! mount -t tmpfs -o size=2m tmpfs "$disk" 2>/dev/null; then
  echo "SKIP: cannot mount a small tmpfs here (needs root and mount)"
  exit 77
fi

start_board "$tmp/board.log" --database "$disk/board.db" --games-per-minute 0
send() { # send N: one distinct short game; prints the status
  printf '%d right\n' "$((100 + $1))" >"$tmp/game.script"
  curl -s -o "$tmp/answer$1" -w '%{http_code}' -H 'Content-Type: application/json' \
    --data-binary "$(game_json "Full $1" "$tmp/game.script")" "$URL/api/games"
}
for i in 1 2 3; do [ "$(send "$i")" = 201 ] || fail "game $i before the disk filled"; done
# Fill every block left.
dd if=/dev/zero of="$disk/filler" bs=4k 2>/dev/null || true
full=0 i=4
while [ "$i" -lt 200 ] && [ "$full" -eq 0 ]; do
  status=$(send "$i")
  case $status in
  201) echo "game $i still found room" ;;
  507) full=$i ;;
  *) fail "game $i on a full disk: $status $(cat "$tmp/answer$i")" && break ;;
  esac
  i=$((i + 1))
done
[ "$full" -gt 0 ] || fail "no game was refused on a full disk"
jq -e '.error == "the board'"'"'s storage is full; the game was not recorded"' "$tmp/answer$full" \
  >/dev/null || fail "507's message: $(cat "$tmp/answer$full")"

# With room again, after a restart: every acknowledged game, not the refused one.
rm -f "$disk/filler"
stop_board
start_board "$tmp/again.log" --database "$disk/board.db" --games-per-minute 0
names=$(curl -s "$URL/api/board?limit=100" | jq -r '.entries[].name' | sort -V | tr '\n' ' ')
expected=$(seq 1 $((full - 1)) | sed 's/^/Full /' | sort -V | tr '\n' ' ')
[ "$names" = "$expected" ] || fail "after the full disk the board holds '$names', not '$expected'"
[ "$(send $((full + 1000)))" = 201 ] || fail "no game accepted once there was room"

stop_board
[ "$failures" -eq 0 ] || exit 1
echo "ok: a full disk refused game $full with 507 and kept the $((full - 1)) before it"
