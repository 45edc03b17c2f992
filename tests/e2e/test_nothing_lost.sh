#!/usr/bin/env bash
# The real game where the world around it misbehaves: standard streams closed,
# a FIFO where the best score should be, a demo recorded onto a full disk.
# Each case must show its window, end the way it is asked to, and say what it
# could not do.
source "$(dirname "$0")/lib.sh"

start_x
game=$KORVALEN
best=$E2E_TMP/state/korvalen/best

# What each case changes before the game starts.
damaged_best() { mkdir -p "${best%/*}" && echo "not a number" >"$best"; }
fifo_best() { mkdir -p "${best%/*}" && mkfifo "$best"; }

# The game with some of its standard streams closed.
cat >"$E2E_TMP/closed.sh" <<WRAP
#!/bin/bash
fds=\$1; shift
for fd in \${fds//,/ }; do eval "exec \$fd>&-"; done
exec "$game" "\$@"
WRAP
# The game with its demo on a full disk: a 16 kB tmpfs filled to the brim in
# a mount namespace of its own, or /dev/full where no tmpfs can be mounted.
mkdir "$E2E_TMP/full"
cat >"$E2E_TMP/full.sh" <<WRAP
#!/bin/bash
exec unshare -m bash -c 'mount -t tmpfs -o size=16k tmpfs "\$0" || exit 99
  head -c 1M /dev/zero >"\$0/filler" 2>/dev/null; exec "\$@"' "$E2E_TMP/full" "$game" "\$@"
WRAP
chmod +x "$E2E_TMP/closed.sh" "$E2E_TMP/full.sh"
if unshare -m bash -c "mount -t tmpfs -o size=16k tmpfs '$E2E_TMP/full'" 2>/dev/null; then
  full_demo=$E2E_TMP/full/demo.txt full=$E2E_TMP/full.sh
else
  full_demo=/dev/full full=$game
fi

# case | before | environment | program | its first argument | options | end by | status | says
while IFS='|' read -r name before environment program first opts end status says; do
  rm -rf "$E2E_TMP/state"
  $before
  # shellcheck disable=SC2206
  GAME_ARGS=($first $opts)
  # shellcheck disable=SC2086
  KORVALEN=$program start_game "$KORVALEN_ASSETS" SDL_AUDIODRIVER=dummy $environment
  await_window 674x488 30
  case $end in
    term) kill -TERM "$GAME_PID" ;;
    close) wm_close "$W" ;;
  esac
  rc=$(game_exit_status 20)
  [ "$rc" -eq "$status" ] || fail "$name: status $rc, not $status"
  [ -z "$says" ] || grep -qF -- "$says" "$E2E_TMP/game.err" || fail "$name: does not say '$says'"
  note "$name: ok"
done <<CASES
stderr closed, a message to give|damaged_best||$E2E_TMP/closed.sh|2||term|0|
all three closed, a message to give|damaged_best||$E2E_TMP/closed.sh|0,1,2||term|0|
a FIFO for the best score|fifo_best||$game|||term|0|$best: cannot read the best score (a FIFO
no folder for the best score|true|HOME= XDG_STATE_HOME=|$game|||term|0|no best score is kept
a demo recorded onto a full disk|true||$full||--record-demo $full_demo|close|1|cannot write the demo (No space left on device)
CASES
