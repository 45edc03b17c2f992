#!/usr/bin/env bash
# The ten best on the desktop: a game played and named lands in the table
# beside the best score, with its inputs; those replay in korvalen-sim to the
# same points and rank, and `--watch 1` plays them again to the results
# screen without touching the table or the best. The name ends in a letter
# composed with a dead key, which takes the X input method the game opens
# only when a name is asked for.
source "$(dirname "$0")/lib.sh"
: "${KORVALEN_SIM:?set KORVALEN_SIM to the simulator}"

start_x
table=$E2E_TMP/state/korvalen/table
best=$E2E_TMP/state/korvalen/best
lime_in() { convert "$1" -crop "$2" +repage txt:- | grep -ci "$3" || true; }
readonly TABLE_REGION=232x40+8+117

start_game "$KORVALEN_ASSETS" SDL_AUDIODRIVER=dummy LC_ALL=C.UTF-8
await_window 674x488
start_play "$W"
# A short game with a turn or two in it: the meteor ends it within seconds.
xdotool key Left
sleep 0.3
xdotool key Right
await_window 677x453 30
res=$W
[ -f "$table" ] || fail "the game was not kept at once under the offered name"
grep -q '^entry [0-9]* [-0-9T:Z]* [0-9]* Piloto ' "$table" || fail "no entry under 'Piloto': $(cat "$table")"
focus "$res"
for _ in 1 2 3 4 5 6; do xdotool key BackSpace; done
xdotool type --delay 60 'Ana 7 B'
xdotool key --delay 60 dead_acute e
xdotool key Return
named() { grep -q '^entry [0-9]* [-0-9T:Z]* [0-9]* Ana%207%20Bé ' "$table"; }
wait_until 10 "the name in the table" named
sleep 0.3
shot "$res" "$E2E_TMP/results.png"
(($(lime_in "$E2E_TMP/results.png" "$TABLE_REGION" '#FFFF80') > 20)) || fail "the new entry is not marked in the table"
cp "$E2E_TMP/results.png" "$E2E_TMP/named.png"
focus "$res"
xdotool key Escape
rc=$(game_exit_status)
[ "$rc" -eq 0 ] || fail "Escape ended the game with status $rc"

read -r _ points date lines _ rank < <(grep '^entry ' "$table" | head -n1)
[ "$points" = "$(cat "$best")" ] || fail "the table's $points points are not the best's $(cat "$best")"
grep -A "$lines" '^entry ' "$table" | tail -n "$lines" >"$E2E_TMP/script"
note "$points points on $date, $lines script lines, rank '$rank'"
((lines >= 3)) || fail "the script holds $lines lines: $(cat "$E2E_TMP/script")"
end=$(cd "$KORVALEN_ASSETS" && "$KORVALEN_SIM" --script "$E2E_TMP/script" | tail -n1)
[[ "$end" == *'"end":"results","puntos":"'"$points"'"'* ]] || fail "the script replays to $end, not $points points"
sim_rank=$(sed 's/.*"nivel":"\(.*\)"}$/\1/' <<<"$end")
[ "${rank//%20/ }" = "${sim_rank:--}" ] || fail "the rank kept is '$rank', the replay's '$sim_rank'"

# Listed, with the rank and date the results screen did not show.
XDG_STATE_HOME=$E2E_TMP/state "$KORVALEN" --ten-best >"$E2E_TMP/scores" 2>&1 ||
  fail "--ten-best: $(cat "$E2E_TMP/scores")"
grep -qE "^ 1\. Ana 7 Bé +$points  ${rank//%20/ } +${date:0:10} ${date:11:5} UTC +korvalen --watch 1\$" \
  "$E2E_TMP/scores" || fail "--ten-best lists: $(cat "$E2E_TMP/scores")"

# Watched again: the same game to its results screen, nothing kept.
cp "$table" "$E2E_TMP/table.before"
cp "$best" "$E2E_TMP/best.before"
GAME_ARGS=(--watch 1)
start_game "$KORVALEN_ASSETS" SDL_AUDIODRIVER=dummy
await_window 674x488
await_window 677x453 60
res=$W
sleep 0.3
shot "$res" "$E2E_TMP/watched.png"
cmp -s "$table" "$E2E_TMP/table.before" || fail "watching changed the table"
cmp -s "$best" "$E2E_TMP/best.before" || fail "watching changed the best score"
focus "$res"
xdotool key Escape
rc=$(game_exit_status)
[ "$rc" -eq 0 ] || fail "Escape after --watch ended with status $rc"

# A place the table does not hold is a mistake on the command line.
GAME_ARGS=(--watch 2)
start_game "$KORVALEN_ASSETS" SDL_AUDIODRIVER=dummy
rc=$(game_exit_status)
[ "$rc" -eq 2 ] || fail "--watch 2 of a table of one ended with status $rc"
grep -q "the ten best hold 1 game so far, not 2" "$E2E_TMP/game.err" || fail "--watch 2: $(cat "$E2E_TMP/game.err")"

# The best of before cannot be watched; a damaged script is told by the
# table's own line.
other=$E2E_TMP/other
mkdir -p "$other/korvalen"
printf 'korvalen table 1\nentry 9 - 2 Ana -\n0 up\n5 sideways\nentry 5 - - - -\n' >"$other/korvalen/table"
GAME_ARGS=(--watch 2)
start_game "$KORVALEN_ASSETS" SDL_AUDIODRIVER=dummy XDG_STATE_HOME="$other"
rc=$(game_exit_status)
[ "$rc" -eq 2 ] || fail "--watch of the best of before ended with status $rc"
grep -q "game 2 (5 points) is the best score kept before the table" "$E2E_TMP/game.err" ||
  fail "--watch 2: $(cat "$E2E_TMP/game.err")"
GAME_ARGS=(--watch 1)
start_game "$KORVALEN_ASSETS" SDL_AUDIODRIVER=dummy XDG_STATE_HOME="$other"
rc=$(game_exit_status)
[ "$rc" -eq 1 ] || fail "--watch of a damaged script ended with status $rc"
grep -qF "korvalen: $other/korvalen/table: damaged score table (line 4: unknown event 'sideways')" \
  "$E2E_TMP/game.err" || fail "--watch 1: $(cat "$E2E_TMP/game.err")"
rc=0
XDG_STATE_HOME=$other "$KORVALEN" --ten-best >"$E2E_TMP/scores" 2>"$E2E_TMP/scores.err" || rc=$?
[ "$rc" -eq 0 ] || fail "--ten-best of a table whose script is damaged ended with status $rc"
grep -q "^ 2\. (de antes) .* 5  - .*(not kept to watch)\$" "$E2E_TMP/scores" ||
  fail "--ten-best lists: $(cat "$E2E_TMP/scores")"
printf 'korvalen table 1\nentry x\n' >"$other/korvalen/table"
rc=0
XDG_STATE_HOME=$other "$KORVALEN" --ten-best >/dev/null 2>"$E2E_TMP/scores.err" || rc=$?
[ "$rc" -eq 1 ] || fail "--ten-best of a damaged table ended with status $rc"
grep -qF "$other/korvalen/table: damaged score table (line 2:" "$E2E_TMP/scores.err" ||
  fail "--ten-best: $(cat "$E2E_TMP/scores.err")"
note "ok"
