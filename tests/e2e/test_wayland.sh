#!/usr/bin/env bash
# Under Wayland (a Weston compositor nested in the private X server) the game
# has no window surface; its picture must still reach the screen.
source "$(dirname "$0")/lib.sh"
need_tools weston

start_x 1600x1200
export XDG_RUNTIME_DIR=$E2E_TMP/run
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
weston --backend=x11-backend.so --socket=korvalen-e2e --width=1000 --height=700 \
  >"$E2E_TMP/weston.log" 2>&1 &
E2E_PIDS+=($!)
wait_until 30 "weston's socket" test -S "$XDG_RUNTIME_DIR/korvalen-e2e"
# A demo that dodges everything keeps the field up however slowly the
# screenshots below come.
GAME_ARGS=(--play-demo "$(dirname "$0")/../../bench/scripts/survive-109s.txt")
start_game "$KORVALEN_ASSETS" SDL_VIDEODRIVER=wayland WAYLAND_DISPLAY=korvalen-e2e SDL_AUDIODRIVER=dummy
# The field's silver margin and bar and its lime labels are colours nothing
# else on this screen has: counted on the whole screen they show the picture.
count() { convert "$1" -fill black +opaque "#$2" -fill white -opaque "#$2" -format '%[fx:round(mean*w*h)]' info:; }
sim_snapshots '' 0 0
want_silver=$(count "$E2E_TMP/sim/0.png" C0C0C0)
want_lime=$(count "$E2E_TMP/sim/0.png" 00FF00)
shown() {
  import -silent -window root "png:$E2E_TMP/root.png" 2>/dev/null || return 1
  local silver lime
  silver=$(count "$E2E_TMP/root.png" C0C0C0)
  lime=$(count "$E2E_TMP/root.png" 00FF00)
  ((silver * 100 >= want_silver * 98 && lime * 100 >= want_lime * 80))
}
wait_until 60 "the game's picture on the screen" shown
game_running || fail "the game ended under Wayland: $(cat "$E2E_TMP/game.err")"
kill "$GAME_PID"
note "ok"
