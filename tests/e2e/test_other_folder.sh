#!/usr/bin/env bash
# Started from a folder that holds none of its files, the game finds them
# beside the program; with none there either, it names every folder it
# looked in and --data-dir.
source "$(dirname "$0")/lib.sh"

start_x
game="$E2E_TMP/game"
elsewhere="$E2E_TMP/elsewhere"
mkdir -p "$game" "$elsewhere"
cp -r "$KORVALEN_ASSETS"/. "$game"
cp "$KORVALEN" "$game/korvalen"

KORVALEN="$game/korvalen" start_game "$elsewhere" SDL_AUDIODRIVER=dummy
await_window 674x488
wm_close "$W"
rc=$(game_exit_status)
[ "$rc" -eq 0 ] || fail "the game beside its files ended with status $rc"

start_game "$elsewhere" SDL_AUDIODRIVER=dummy
await_dialog
closed_names_all 1 "$elsewhere" "$(dirname "$KORVALEN")/" --data-dir
note "ok"
