#!/usr/bin/env bash
# Names beyond the ANSI code page under Wine: a data folder, a demo to play and
# a demo to record, all named with non-ASCII letters, work as they do on
# Linux, and a folder that is not there is named right in the error.
# (The best score's folder is checked by the unit tests, run under Wine too.)
source "$(dirname "$0")/lib.sh"
# Wine reads the Unix command line in the locale's encoding.
export LC_ALL=C.UTF-8

data="Juegos/Korvalen ñandú Łódź 星"
mkdir -p "$E2E_TMP/Juegos"
cp -r "$KORVALEN_ASSETS" "$E2E_TMP/$data"
# The replay that ends soonest, closed once its results are up.
replay="$(dirname "$0")/../replays/ends_on_Timermeteoro"
end=$(tail -n1 "$replay.expected")
t=$(sed -n 's/^{"t":\([0-9]*\),"end":"results".*/\1/p' <<<"$end")
[ -n "$t" ] || fail "the replay does not end on the results screen: $end"
{ cat "$replay.script"; echo "$((t + 1500)) close"; } >"$E2E_TMP/$data/partida ñ.txt"

start_x
GAME_ARGS=(--data-dir "$data" --play-demo "$data/partida ñ.txt" --no-save)
start_game "$E2E_TMP" SDL_AUDIODRIVER=dummy
await_window 674x488 60
await_window 677x453 30
rc=$(game_exit_status 20)
[ "$rc" -eq 0 ] || fail "the demo ended with status $rc"

# A game left alone, recorded under a name of its own and closed on its results.
recorded="$E2E_TMP/grabación ñ ő.txt"
GAME_ARGS=(--data-dir "$data" --record-demo "grabación ñ ő.txt" --no-save)
start_game "$E2E_TMP" SDL_AUDIODRIVER=dummy
await_window 674x488 60
await_window 677x453 30
wm_close "$W"
rc=$(game_exit_status 20)
[ "$rc" -eq 0 ] || fail "the recorded game ended with status $rc"
[ -f "$recorded" ] || fail "no recording under its own name: $(ls "$E2E_TMP")"
grep -qE '^[0-9]+ close.?$' "$recorded" || fail "the recording lacks the close: $(cat "$recorded")"

GAME_ARGS=(--data-dir "Juegos/Nada ñ ő")
start_game "$E2E_TMP" SDL_AUDIODRIVER=dummy
rc=$(game_exit_status 20)
[ "$rc" -eq 2 ] || fail "a missing data folder ended the game with status $rc"
tr -d '\r' <"$E2E_TMP/game.err" | grep -qF "option '--data-dir': cannot enter 'Juegos/Nada ñ ő'" ||
  fail "the error does not name the folder: $(cat "$E2E_TMP/game.err")"
note "ok"
