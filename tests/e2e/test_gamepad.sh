#!/usr/bin/env bash
# Game controllers through SDL's virtual joystick, in a private X server: the
# desktop back-end's own code reads the controller and gives the key events.
# $1 is the test program (tests/test_gamepad.cpp).
source "$(dirname "$0")/lib.sh"

start_x
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$1" || fail "the controller tests failed"
note "ok"
