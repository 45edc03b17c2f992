#!/usr/bin/env bash
# The playing field waits for the player: it shows the prompt and nothing
# moves, even past the instant an idle game's meteor would have hit; the
# first Up then both starts the game and steers the ship.
source "$(dirname "$0")/lib.sh"

start_x
first_up_steers 20
note "ok"
