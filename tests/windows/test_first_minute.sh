#!/usr/bin/env bash
# korvalen.exe under Wine in its first minute, as on Linux: the field waits
# for the first key, which starts the game and steers; a held Enter does not
# skip the results screen.
source "$(dirname "$0")/lib.sh"

start_x
first_up_steers 60
held_enter_keeps_results 60
note "ok"
