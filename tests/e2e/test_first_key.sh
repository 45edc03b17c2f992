#!/usr/bin/env bash
# The playing field waits for the player: it shows the prompt and nothing
# moves, even past the instant an idle game's meteor would have hit; the
# first Up then both starts the game and steers the ship.
source "$(dirname "$0")/lib.sh"

start_x
learn_clock 2
ship_templates nave
start_game "$KORVALEN_ASSETS" SDL_AUDIODRIVER=dummy
await_window 674x488
pf=$W
focus "$pf"
wait_until 10 "the start prompt" prompt_shown "$pf"
# Longer than an idle game lasts before the meteor hits it at 3.6 s.
sleep 4
prompt_shown "$pf" || fail "the prompt went away with no key pressed"
[ "$(read_clock "$pf")" = 0 ] || fail "the clock ran before the first key: $(read_clock "$pf")"
ship_is "$pf" nave && [ "$SHIP_X $SHIP_Y" = "370 440" ] || fail "the ship moved before the first key"

xdotool key Up
climbed() { ship_is "$pf" nave && ((SHIP_Y < 440)); }
wait_until 10 "the first Up to steer the ship" climbed
prompt_gone "$pf" || fail "the prompt stayed after the first key"
wait_until 10 "the clock to count" clock_at_least "$pf" 1
wm_close "$pf"
rc=$(game_exit_status)
[ "$rc" -eq 0 ] || fail "the game ended with status $rc"
note "ok"
