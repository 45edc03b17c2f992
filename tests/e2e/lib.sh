# Shared helpers for the end-to-end tests, sourced by each test script.
#
# Every test gets its own X server and window manager so that tests can run in
# parallel and nothing depends on the developer's desktop. Waits poll for a
# condition with a deadline: a loaded two-core machine can be many times slower
# than an idle one, so fixed sleeps would either flake or waste time.
#
# Expects KORVALEN (the game), KORVALEN_SIM (the headless simulator) and
# KORVALEN_ASSETS (the folder the game runs in) in the environment.

set -euo pipefail

: "${KORVALEN:?set KORVALEN to the game binary}"
: "${KORVALEN_ASSETS:?set KORVALEN_ASSETS to the assets folder}"

readonly CAPTION="     KORVALEN BY MIRTOSKA SOFTWARE"
# xdotool matches names as case-insensitive regular expressions.
readonly CAPTION_RE="^     KORVALEN BY MIRTOSKA SOFTWARE\$"

E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/korvalen-e2e.XXXXXX")
E2E_PIDS=()
GAME_PID=""
unset WAYLAND_DISPLAY  # SDL would otherwise prefer a developer's Wayland session

note() { echo "# $*"; }
# A machine without the test tools skips the test (CTest's SKIP_RETURN_CODE)
# instead of failing it; tools/install-deps.sh installs them all.
need_tools() {
  local t missing=()
  for t in "$@"; do command -v "$t" >/dev/null 2>&1 || missing+=("$t"); done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "SKIP: missing ${missing[*]}" >&2
    exit 77
  fi
}

abs() { echo $(($1 < 0 ? -$1 : $1)); }

fail() {
  echo "FAIL: $*" >&2
  for f in "$E2E_TMP"/game.err "$E2E_TMP"/game.out; do
    [ -s "$f" ] && { echo "--- ${f##*/}:" >&2; tail -n 20 "$f" >&2; }
  done
  echo "(screenshots and logs kept in $E2E_TMP)" >&2
  E2E_KEEP=1
  exit 1
}

e2e_cleanup() {
  local i
  for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do
    kill "${E2E_PIDS[i]}" 2>/dev/null || true
  done
  for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do
    wait "${E2E_PIDS[i]}" 2>/dev/null || true
  done
  [ -n "${E2E_KEEP:-}" ] || rm -rf "$E2E_TMP"
}
trap e2e_cleanup EXIT

now_ms() {
  local t=${EPOCHREALTIME/./}
  echo $((t / 1000))
}

# wait_until SECONDS DESCRIPTION COMMAND...
wait_until() {
  local limit=$1 what=$2
  shift 2
  local deadline=$(($(now_ms) + limit * 1000))
  until "$@"; do
    (($(now_ms) < deadline)) || fail "timed out after ${limit}s waiting for $what"
    sleep 0.1
  done
}

# ---- The X server and window manager

wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# start_x [WxH]: the screen size, 1280x1024 unless given.
start_x() {
  local screen=${1:-1280x1024}
  need_tools Xvfb openbox xdotool xprop xwininfo xdpyinfo wmctrl xmessage import convert compare sox
  # A screen well larger than the game so that other windows can sit beside it:
  # a covered part of a window reads back as garbage without a compositor.
  Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 "${screen}x24" \
    3>"$E2E_TMP/displayfd" >"$E2E_TMP/xvfb.log" 2>&1 &
  E2E_PIDS+=($!)
  wait_until 30 "Xvfb to accept connections" test -s "$E2E_TMP/displayfd"
  DISPLAY=:$(head -n1 "$E2E_TMP/displayfd")
  export DISPLAY
  mkdir -p "$E2E_TMP/home"
  HOME="$E2E_TMP/home" XDG_CONFIG_HOME="$E2E_TMP/home/.config" \
    XDG_CACHE_HOME="$E2E_TMP/home/.cache" openbox --sm-disable >"$E2E_TMP/openbox.log" 2>&1 &
  E2E_PIDS+=($!)
  wait_until 30 "openbox to manage the screen" wm_running
}

# ---- The game process

# start_game DIR [VAR=VALUE]...: runs the game in DIR with the given environment
# and the options in GAME_ARGS.
GAME_ARGS=()
start_game() {
  local dir=$1
  shift
  rm -f "$E2E_TMP/game.pid" "$E2E_TMP/game.rc"
  (
    cd "$dir"
    # A best score of its own, never the developer's.
    env SDL_VIDEODRIVER=x11 XDG_STATE_HOME="$E2E_TMP/state" "$@" "$KORVALEN" "${GAME_ARGS[@]}" \
      >"$E2E_TMP/game.out" 2>"$E2E_TMP/game.err" &
    echo $! >"$E2E_TMP/game.pid"
    rc=0
    wait $! || rc=$?
    echo "$rc" >"$E2E_TMP/game.rc"
  ) &
  E2E_PIDS+=($!)
  wait_until 10 "the game to start" test -s "$E2E_TMP/game.pid"
  GAME_PID=$(cat "$E2E_TMP/game.pid")
  E2E_PIDS+=("$GAME_PID")
}

game_running() { [ ! -s "$E2E_TMP/game.rc" ]; }

# Prints the game's exit status once it has ended.
game_exit_status() {
  wait_until "${1:-20}" "the game to exit" test -s "$E2E_TMP/game.rc"
  cat "$E2E_TMP/game.rc"
}

# ---- Windows

# Windows carrying the game's caption, mapped or not.
game_windows() { xdotool search --name "$CAPTION_RE" 2>/dev/null || true; }

viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
exists() { xwininfo -id "$1" >/dev/null 2>&1; }

visible_game_windows() {
  local w
  for w in $(game_windows); do
    if viewable "$w"; then echo "$w"; fi
  done
}

client_size() { xwininfo -id "$1" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}'; }

client_origin() {
  xwininfo -id "$1" | awk '/Absolute upper-left X:/{x=$4} /Absolute upper-left Y:/{y=$4} END{print x, y}'
}

wm_name() { xprop -id "$1" _NET_WM_NAME | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p'; }

active_window() {
  local hex
  hex=$(xprop -root _NET_ACTIVE_WINDOW | sed -n 's/.*window id # \(0x[0-9a-f]*\).*/\1/p')
  [ -n "$hex" ] && echo $((hex))
}

is_active() { [ "$(active_window)" = "$1" ]; }

# Hands the keyboard to a window the way a user's click would, through the
# window manager, and waits until it has it.
focus() {
  timeout 10 xdotool windowactivate --sync "$1" >/dev/null 2>&1 || true
  wait_until 10 "window $1 to get the focus" is_active "$1"
}

# A close request through the window manager, as the title-bar button sends it.
wm_close() { wmctrl -i -c "$1"; }
# open_other_program: another program's small window at the top left, clear
# of the centred game window whose pixels are still read; its id in OTHER.
open_other_program() {
  xmessage -geometry +0+0 -name e2e-other "another program" >/dev/null 2>&1 &
  E2E_PIDS+=($!)
  other_window() { OTHER=$(xdotool search --classname '^e2e-other$' 2>/dev/null | head -n1) && [ -n "$OTHER" ] && viewable "$OTHER"; }
  wait_until 20 "the other window" other_window
}

# await_dialog [LIMIT]: sets $DIALOG to the game's error window once it shows.
await_dialog() {
  _dialog_up() {
    DIALOG=$(xdotool search --name '^Korvalen$' 2>/dev/null | head -n1) && [ -n "$DIALOG" ] && viewable "$DIALOG"
  }
  wait_until "${1:-20}" "the error dialog" _dialog_up
}

# closed_names_all STATUS WORD...: once the dialog is closed, the game ends
# with STATUS and its standard error names every WORD.
closed_names_all() {
  local want=$1 rc named
  shift
  wm_close "$DIALOG"
  rc=$(game_exit_status 30)
  [ "$rc" -eq "$want" ] || fail "the game ended with status $rc, not $want"
  for named; do
    grep -qF -- "$named" "$E2E_TMP/game.err" || fail "the message does not name $named: $(cat "$E2E_TMP/game.err")"
  done
}

# Sets $W to the one visible game window of the given client size.
await_window() {
  local size=$1 limit=${2:-20}
  W=""
  _one_visible_of_size() {
    local ws
    ws=$(visible_game_windows)
    [ "$(echo "$ws" | grep -c .)" -eq 1 ] && [ "$(client_size "$ws")" = "$size" ] && W=$ws
  }
  wait_until "$limit" "one visible $size game window" _one_visible_of_size
}

# prompt_shown WINDOW: the start prompt's lime text lies over the middle of a
# field shown at a whole scale.
prompt_shown() {
  local size k
  size=$(client_size "$1")
  k=$((${size%x*} / 674))
  [ "$size" = "$((674 * k))x$((488 * k))" ] || return 1
  shot "$1" "$E2E_TMP/prompt.png" || return 1
  (($(convert "$E2E_TMP/prompt.png" -crop "$((200 * k))x$((8 * k))+$((237 * k))+$((240 * k))" +repage \
    txt:- | grep -ci '#00FF00') > 20 * k))
}
prompt_gone() { ! prompt_shown "$1"; }

# The field waits for the player's first key; Shift starts the game and
# steers nothing. Keys pressed next reach the game after it, in order.
start_play() {
  focus "$1"
  xdotool key shift
}

# await_start WINDOW: the prompt has gone, so the field shows only the game.
await_start() { wait_until 10 "the game to start" prompt_gone "$1"; }

# Sets $pf to the playing field once it shows, and gives it the focus; a
# game that is not a demo is started.
await_field() {
  await_window 674x488 "${1:-20}"
  pf=$W
  if [[ " ${GAME_ARGS[*]} " == *" --"*"-demo "* ]]; then focus "$pf"; else start_play "$pf"; fi
}

# dodge_meteor SECONDS: Up takes the ship out of the meteor's lane, so the
# game lasts; then waits for the clock to reach SECONDS.
dodge_meteor() {
  xdotool key Up
  wait_until 20 "the clock to reach $1" clock_at_least "$pf" "$1"
}

# ---- Pixels

# Given a window that no longer exists, import says so and then waits, as if
# for one to be picked by hand; so it is asked only of a window that still
# exists. One going away while it is read can still leave it waiting, hence
# the timeout.
shot() { exists "$1" && timeout 20 import -silent -window "$1" "png:$2" 2>/dev/null; }

# Prints a pixel as RRGGBB.
pixel() { convert "$1" -format "%[hex:p{$2,$3}]" info: | cut -c1-6; }

# Prints a hash of a region's pixels, so that regions compare exactly.
region_sig() { convert "$1" -crop "$2" +repage -format '%#' info:; }

# Prints how many pixels differ by more than a small tolerance.
differing_pixels() {
  compare -metric AE -fuzz 3% "$1" "$2" null: 2>&1 >/dev/null | cut -d' ' -f1 || true
}

# sim_snapshots SCRIPT UNTIL_MS MS... : headless renders of the same game,
# written to $E2E_TMP/sim/MS.png.
sim_snapshots() {
  : "${KORVALEN_SIM:?set KORVALEN_SIM to the simulator}"
  local script=$1 until=$2 args=() ms
  shift 2
  mkdir -p "$E2E_TMP/sim"
  for ms in "$@"; do args+=(--snapshot "$ms:$E2E_TMP/sim/$ms.png"); done
  (cd "$KORVALEN_ASSETS" && printf '%b' "$script" | "$KORVALEN_SIM" --until "$until" "${args[@]}" >/dev/null)
}

# The points shown on the playing field are the game's clock in seconds. To
# read them back, the headless game renders the same label for each second.
readonly POINTS_REGION=40x16+4+32
declare -A CLOCK_BY_SIG=()

learn_clock() {
  local last=$1 s ms=()
  for ((s = 0; s <= last; s++)); do ms+=($((s * 1000))); done
  sim_snapshots '0 up\n' $((last * 1000)) "${ms[@]}"
  local f
  for ((s = 0; s <= last; s++)); do
    f="$E2E_TMP/sim/$((s * 1000)).png"
    CLOCK_BY_SIG[$(region_sig "$f" "$POINTS_REGION")]=$s
    # As a pause shows them: every channel halved.
    convert "$f" -crop "$POINTS_REGION" +repage -fx 'floor(u*255/2)/255' "$E2E_TMP/dim.png"
    CLOCK_BY_SIG[$(region_sig "$E2E_TMP/dim.png" 40x16+0+0)]=$s
  done
}

# Prints the seconds the playing field window shows, or nothing if unreadable.
read_clock() {
  local f="$E2E_TMP/clock.png"
  shot "$1" "$f" || return 0
  echo "${CLOCK_BY_SIG[$(region_sig "$f" "$POINTS_REGION")]:-}"
}

clock_at_least() {
  CLOCK=$(read_clock "$1")
  [ -n "$CLOCK" ] && [ "$CLOCK" -ge "$2" ]
}

# ---- The ship

# ship_templates SPRITE...: each ship sprite over black ($E2E_TMP/SPRITE.png),
# as it stands over the mostly black star field, for the searches below.
ship_templates() {
  local g
  for g; do convert "$KORVALEN_ASSETS/$g.gif" -background black -flatten "$E2E_TMP/$g.png"; done
}

# ship_is WINDOW SPRITE: sets SHIP_X and SHIP_Y when the window shows the ship
# with that sprite (made by ship_templates).
ship_is() {
  local at
  exists "$1" || fail "window $1 is gone: the ship was wrecked or the game ended"
  shot "$1" "$E2E_TMP/ship.png" || return 1
  at=$(find_ship_anywhere "$E2E_TMP/ship.png" "$E2E_TMP/$2.png")
  [ -n "$at" ] || return 1
  read -r SHIP_X SHIP_Y <<<"$at"
}

# ---- Sound files

# midi_file FILE: a format 0 Standard MIDI File at 96 ticks a quarter, its one
# track the events read from standard input (End of Track included).
midi_file() {
  perl -e 'local $/; my $t = <STDIN>;
    print "MThd", pack("NnnnA4N", 6, 0, 1, 96, "MTrk", length $t), $t' >"$1"
}

# ---- Sound recorded through SDL's disk audio driver

# The raw file has no header: this must match how platform/sdl/sdl_audio.cpp
# opens the device (signed 16-bit native-endian stereo at 22050 Hz), which the
# disk driver writes out as it is.
readonly AUDIO_RATE=22050 AUDIO_BYTES_PER_SECOND=$((22050 * 2 * 2))

# await_recording RAW TENTHS [LIMIT]: waits until the recording holds that many
# tenths of a second (LIMIT seconds at the most, 30 unless given).
await_recording() {
  local raw=$1 tenths=$2
  recorded() { [ -f "$raw" ] && (($(stat -c %s "$raw") >= tenths * AUDIO_BYTES_PER_SECOND / 10)); }
  wait_until "${3:-30}" "$((tenths / 10)).$((tenths % 10)) s of recorded sound" recorded
}

# audio_power RAW PARTS [EFFECT...]: the mean square of each 1/PARTS of a
# second of a recording, mixed to mono, after the given sox effects.
audio_power() {
  local raw=$1 parts=$2
  shift 2
  sox -t raw -r $AUDIO_RATE -e signed -b 16 -c 2 "$raw" -t dat - remix 1v0.5,2v0.5 "$@" |
    awk -v per=$((AUDIO_RATE / parts)) 'NR > 2 { s += $2 * $2; if (++n == per) { printf "%.10g\n", s / n; n = 0; s = 0 } }'
}

# audio_rms RAW PARTS [EFFECT...]: the same as root mean squares.
audio_rms() { audio_power "$@" | awk '{ printf "%.7f\n", sqrt($1) }'; }

# ---- Finding the ship

# find_ship SHOT TEMPLATE X Y W H: prints "X Y" of the 30x30 ship sprite if
# it is inside the given area of a screenshot.
find_ship() {
  local f=$1 tmpl=$2 x=$3 y=$4 w=$5 h=$6 out
  convert "$f" -crop "${w}x${h}+$x+$y" +repage "$E2E_TMP/area.png"
  out=$(compare -metric RMSE -subimage-search "$E2E_TMP/area.png" "$tmpl" null: 2>&1 >/dev/null || true)
  # "1234.5 (0.0188) @ 15,40"; only a close match counts as the ship.
  echo "$out" | awk -v x="$x" -v y="$y" '{gsub(/[(),@]/, " "); if ($2 < 0.12) print x + $3, y + $4}'
}

# find_ship_anywhere SHOT TEMPLATE: the same over the whole star field. A
# full-size search of it takes ImageMagick seconds, so the sprite is first
# found at quarter size and then placed exactly in a small area around that.
find_ship_anywhere() {
  local f=$1 tmpl=$2 out cx cy
  convert "$f" -crop 594x488+80+0 +repage -scale 25% "$E2E_TMP/coarse.png"
  convert "$tmpl" -scale 25% "$E2E_TMP/coarse-tmpl.png"
  out=$(compare -metric RMSE -subimage-search "$E2E_TMP/coarse.png" "$E2E_TMP/coarse-tmpl.png" null: 2>&1 >/dev/null || true)
  read -r cx cy < <(echo "$out" | awk '{gsub(/[(),@]/, " "); print 80 + 4 * $3 - 10, 4 * $4 - 10}')
  [ -n "$cx" ] || return 0
  ((cx < 0)) && cx=0
  ((cy < 0)) && cy=0
  ((cx > 674 - 50)) && cx=$((674 - 50))
  ((cy > 488 - 50)) && cy=$((488 - 50))
  find_ship "$f" "$tmpl" "$cx" "$cy" 50 50
}

# ---- The first minute, on Linux and under Wine

# first_up_steers LIMIT: a game started and left alone waits for the player
# past the instant an idle game's meteor would hit it (3.6 s), showing the
# prompt with the clock at 0 and the ship at its start; the first Up then
# both starts it and steers. LIMIT: seconds for the window to show.
first_up_steers() {
  learn_clock 8
  ship_templates nave
  start_game "$KORVALEN_ASSETS" SDL_AUDIODRIVER=dummy
  await_window 674x488 "$1"
  pf=$W
  focus "$pf"
  wait_until 10 "the start prompt" prompt_shown "$pf"
  sleep 4
  prompt_shown "$pf" || fail "the prompt went away with no key pressed"
  [ "$(read_clock "$pf")" = 0 ] || fail "the clock ran before the first key: $(read_clock "$pf")"
  ship_is "$pf" nave && [ "$SHIP_X $SHIP_Y" = "370 440" ] || fail "the ship moved before the first key"
  xdotool key Up
  climbed() { ship_is "$pf" nave && ((SHIP_Y < 440)); }
  wait_until 10 "the first Up to steer the ship" climbed
  prompt_gone "$pf" || fail "the prompt stayed after the first key"
  wait_until 10 "the clock to count" clock_at_least "$pf" 1
  close_and_expect_status "$pf" 0
}

# held_enter_keeps_results LIMIT: Enter held from the game into the results
# screen repeats there, but only a fresh press keeps the name the game asks
# for (the first game always enters the ten best), and the next asks for
# another game.
held_enter_keeps_results() {
  start_game "$KORVALEN_ASSETS" SDL_AUDIODRIVER=dummy
  await_field "$1"
  xdotool keydown Return
  await_window 677x453 "$1"
  local res=$W
  sleep 1.5  # longer than the keyboard's delay before it repeats
  xdotool keyup Return
  viewable "$res" && game_running || fail "a held Enter skipped the results screen"
  xdotool key Return
  sleep 0.5
  viewable "$res" && game_running || fail "the Enter that kept the name also left the results"
  xdotool key Return
  await_window 674x488 "$1"
  close_and_expect_status "$W" 0
}

# close_and_expect_status WINDOW STATUS
close_and_expect_status() {
  wm_close "$1"
  local rc
  rc=$(game_exit_status 30)
  [ "$rc" -eq "$2" ] || fail "the game ended with status $rc, not $2"
}
