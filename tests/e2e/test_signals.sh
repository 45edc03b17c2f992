#!/usr/bin/env bash
# The signals that end a session close the game in order: exit status 0, the
# message loop's own way out. SIGHUP comes when the terminal is closed.
source "$(dirname "$0")/lib.sh"

start_x
# (SIGINT is left out: a shell starts background jobs with it ignored.)
for sig in HUP TERM; do
  start_game "$KORVALEN_ASSETS" SDL_AUDIODRIVER=dummy
  await_window 674x488
  kill -"$sig" "$GAME_PID"
  rc=$(game_exit_status)
  [ "$rc" -eq 0 ] || fail "SIG$sig ended the game with status $rc"
  wait_until 10 "the windows to go after SIG$sig" bash -c "[ -z \"\$(xdotool search --name '$CAPTION_RE' 2>/dev/null)\" ]"
done
note "ok"
