#!/usr/bin/env bash
# The game killed with SIGKILL at random instants while it writes the best
# score and the ten best (the platform's test hook holds each new file back
# for a while before it takes its place): the table then reads whole, as the
# one before the game or the one with the game, and the next game reads it
# without complaint. KORVALEN_E2E_SEED replays one choice of instants.
source "$(dirname "$0")/lib.sh"

seed=${KORVALEN_E2E_SEED:-$((10#${EPOCHREALTIME#*.} % 32768))}
RANDOM=$seed
note "seed $seed"
readonly HOLD_MS=300
table=$E2E_TMP/state/korvalen/table

# Prints the number of entries of a whole table; fails on anything else.
entries() {
  [ -f "$table" ] || { echo 0; return 0; }
  awk 'NR == 1 { if ($0 != "korvalen table 1") exit 1; next }
       need > 0 { if ($0 !~ /^[0-9]+ [a-z]/) exit 1; need--; next }
       /^last-name [^ ]+$/ { next }
       NF == 6 && $1 == "entry" { n++; if ($4 != "-") need = $4; next }
       { exit 1 }
       END { if (need > 0) exit 1; print n + 0 }' "$table"
}

start_x
before=0
for round in 1 2 3 4 5; do
  # From the first new file to past the last.
  at=$((RANDOM % (3 * HOLD_MS)))
  # What the last kill left beside the files (the game clears it in its
  # next write), so that a new file means this game's write.
  rm -f "$E2E_TMP"/state/korvalen/*.new-*
  start_game "$KORVALEN_ASSETS" SDL_AUDIODRIVER=dummy KORVALEN_TEST_HOLD_REPLACE_MS=$HOLD_MS
  await_window 674x488
  start_play "$W"
  # The writes begin as the results window is mapped (the best's only when
  # the game beats it); a new file shows that they have.
  writing() { compgen -G "$E2E_TMP/state/korvalen/*.new-*" >/dev/null; }
  wait_until 30 "the first write" writing
  sleep "$(printf '0.%03d' "$at")"
  kill -9 "$GAME_PID"
  game_exit_status >/dev/null
  ! grep -q damaged "$E2E_TMP/game.err" || fail "round $round: $(cat "$E2E_TMP/game.err")"
  after=$(entries) || fail "round $round: killed $at ms into the writes, the table is broken: $(cat "$table")"
  note "round $round: killed $at ms into the writes: $before entries before, $after after"
  ((after == before || after == before + 1)) || fail "round $round: $before entries became $after"
  before=$after
done
((before > 0)) || note "no write finished before its kill this time"
note "ok"
