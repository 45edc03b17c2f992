#!/usr/bin/env bash
# A key held down from the game into the results screen repeats there, but
# only a fresh press of Enter asks for another game.
source "$(dirname "$0")/lib.sh"

start_x
held_enter_keeps_results 30
note "ok"
