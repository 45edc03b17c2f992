#!/usr/bin/env bash
# The SDL back-end's own rules in a private X server: activation around the
# error window and other programs, and game controllers through SDL's virtual
# joystick, read by the back-end's own code. $1 is the test program
# (tests/test_sdl_focus.cpp, tests/test_gamepad.cpp).
source "$(dirname "$0")/lib.sh"

start_x
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$1" || fail "the SDL back-end's tests failed"
note "ok"
