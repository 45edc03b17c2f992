#!/usr/bin/env bash
# The game at --scale 2 and 3 on a 4K screen: the window is that many times
# the picture, every pixel a block matching the headless render; F11 goes to
# desktop fullscreen and back; a resize letterboxes the largest fitting
# multiple on black. Without options, on this screen of ordinary density, the
# window is as it always was, and Alt+Enter still goes fullscreen and back.
source "$(dirname "$0")/lib.sh"

start_x 3840x2160
sim_snapshots '' 0 0

# probe SHOT K X Y [OX OY]: the block of picture pixel X,Y must be all one
# colour, the headless render's, at offset OX,OY in the shot.
probe() {
  local f=$1 k=$2 x=$3 y=$4 ox=${5:-0} oy=${6:-0} want got
  want=$(pixel "$E2E_TMP/sim/0.png" "$x" "$y")
  got=$(convert "$f" -crop "${k}x${k}+$((ox + x * k))+$((oy + y * k))" +repage -unique-colors \
    -format '%w %[hex:p{0,0}]' info:)
  [ "$got" = "1 ${want}" ] || fail "scale $k: picture pixel $x,$y shows '$got', want one colour $want"
}
# Margin, top bar, star field, the clock's label, the bottom bar.
probe_all() { for xy in "1 200" "300 3" "90 100" "10 30" "600 480" "200 486"; do probe "$1" "$2" $xy "${@:3}"; done; }

# fullscreen_shows_x4 WINDOW: desktop fullscreen, the picture 4 times at 572,104.
fullscreen_shows_x4() {
  FS_WINDOW=$1
  wait_until 20 "fullscreen" eval '[ "$(client_size "$FS_WINDOW")" = 3840x2160 ]'
  sleep 0.5
  shot "$FS_WINDOW" "$E2E_TMP/fs.png"
  [ "$(pixel "$E2E_TMP/fs.png" 10 10)" = 000000 ] || fail "fullscreen: no black border"
  [ "$(pixel "$E2E_TMP/fs.png" 3830 2150)" = 000000 ] || fail "fullscreen: no black border"
  probe "$E2E_TMP/fs.png" 4 1 200 572 104
}

for k in 1 2 3; do
  if [ "$k" = 1 ]; then GAME_ARGS=(); else GAME_ARGS=(--scale "$k"); fi
  start_game "$KORVALEN_ASSETS" SDL_AUDIODRIVER=dummy
  await_window "$((674 * k))x$((488 * k))"
  pf=$W
  focus "$pf"
  # At once out of the meteor's lane, which it crosses at 4 s; the field then
  # lasts some 26 s.
  xdotool key Up
  await_start "$pf"
  shot "$pf" "$E2E_TMP/s$k.png" || fail "cannot read the window at scale $k"
  probe_all "$E2E_TMP/s$k.png" "$k"
  # Whole picture against the render scaled up (the clock may have ticked).
  convert "$E2E_TMP/sim/0.png" -sample "$((k * 100))%" "$E2E_TMP/sim$k.png"
  diff=$(differing_pixels "$E2E_TMP/s$k.png" "$E2E_TMP/sim$k.png")
  ((diff < 1500 * k * k)) || fail "scale $k: $diff pixels differ from the render scaled up"

  if [ "$k" = 1 ]; then
    xdotool key alt+Return
    fullscreen_shows_x4 "$pf"
    xdotool key alt+Return
    wait_until 20 "the window back from fullscreen" eval '[ "$(client_size "$pf")" = 674x488 ]'
    hints=$(xprop -id "$pf" WM_NORMAL_HINTS)
    grep -q 'minimum size: 674 by 488' <<<"$hints" && grep -q 'maximum size: 674 by 488' <<<"$hints" ||
      fail "without options the window became resizable: $hints"
  fi
  if [ "$k" = 2 ]; then
    xdotool key F11
    fullscreen_shows_x4 "$pf"
    xdotool key F11
    wait_until 20 "the window back from fullscreen" eval '[ "$(client_size "$pf")" = 1348x976 ]'

    xdotool windowsize "$pf" 2000 1200
    wait_until 20 "the resize" eval '[ "$(client_size "$pf")" = 2000x1200 ]'
    sleep 0.5
    shot "$pf" "$E2E_TMP/rs.png"
    [ "$(pixel "$E2E_TMP/rs.png" 5 5)" = 000000 ] || fail "resized: no black border"
    probe "$E2E_TMP/rs.png" 2 1 200 326 112
    probe "$E2E_TMP/rs.png" 2 300 3 326 112
  fi
  wm_close "$pf"
  rc=$(game_exit_status)
  [ "$rc" -eq 0 ] || fail "scale $k: closing ended the game with status $rc"
done
note "ok"
