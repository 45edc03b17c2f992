#!/usr/bin/env bash
# The command line answers without opening a window, refuses mistakes with
# the usage and status 2, and without any display the game says so at once.
source "$(dirname "$0")/lib.sh"

run() {  # run ARGS...: sets OUT, ERR, RC; a hang ends in 20 s
  RC=0
  env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy timeout 20 "$KORVALEN" "$@" \
    >"$E2E_TMP/out" 2>"$E2E_TMP/err" || RC=$?
  OUT=$(cat "$E2E_TMP/out")
  ERR=$(cat "$E2E_TMP/err")
}

run --help
[ "$RC" -eq 0 ] || fail "--help: status $RC"
for o in --help --version --scale --fullscreen --data-dir --record-demo --play-demo; do
  grep -q -- "$o" <<<"$OUT" || fail "--help does not list $o"
done
[ -z "$ERR" ] || fail "--help wrote to standard error: $ERR"

run --version
[ "$RC" -eq 0 ] && [ "$OUT" = "korvalen ${KORVALEN_VERSION:-1.0.0}" ] || fail "--version: $RC '$OUT'"

while IFS='|' read -r args named; do
  # shellcheck disable=SC2086
  run $args
  [ "$RC" -eq 2 ] || fail "'$args': status $RC"
  [ -z "$OUT" ] || fail "'$args' wrote to standard output"
  grep -qF -- "$named" <<<"$ERR" || fail "'$args' does not name $named: $ERR"
  grep -q '^usage: korvalen' <<<"$ERR" || fail "'$args' gives no usage: $ERR"
done <<'CASES'
--bogus|'--bogus'
--scale 9|'--scale'
--scale two|'--scale'
--scale|needs a value
--fullscreen=1|'--fullscreen'
--data-dir /nonexistent/korvalen|/nonexistent/korvalen
--play-demo /nonexistent/demo.txt|/nonexistent/demo.txt
extra|'extra'
CASES

printf '10 up\n5 down\n' >"$E2E_TMP/bad.txt"
run --play-demo "$E2E_TMP/bad.txt"
[ "$RC" -eq 2 ] && grep -q "bad.txt: line 2" <<<"$ERR" || fail "a bad demo: status $RC, '$ERR'"

# Files that cannot be read or kept, met before any window: the status and
# what is said, within bounds, and a demo file that was there stays as it was.
mkfifo "$E2E_TMP/fifo"
printf '100 up\n' >"$E2E_TMP/mygame.txt"
printf '#!args --trace --bogus\n0 up\n' >"$E2E_TMP/args.txt"
while IFS='|' read -r args status says; do
  # shellcheck disable=SC2086
  run $args
  [ "$RC" -eq "$status" ] || fail "'$args': status $RC, not $status"
  grep -qF -- "$says" "$E2E_TMP/err" || fail "'$args' does not say '$says': $(cat "$E2E_TMP/err")"
  [ "$(cat "$E2E_TMP/mygame.txt")" = "100 up" ] || fail "'$args' changed the demo file"
  [ -z "$(find "$E2E_TMP" -name 'mygame.txt?*')" ] || fail "'$args' left a new demo file behind"
done <<CASES
--play-demo $E2E_TMP/fifo|2|'$E2E_TMP/fifo' is a FIFO, not a regular file
--play-demo /proc/$$/mem|1|/proc/$$/mem: cannot read the demo (Input/output error)
--play-demo $E2E_TMP/args.txt|2|args.txt: line 1: #!args: unknown argument '--bogus'
--record-demo $E2E_TMP/mygame.txt --data-dir /nonexistent|2|cannot enter '/nonexistent'
--record-demo $E2E_TMP/mygame.txt|1|no display
-fh|2|give each option on its own ('-f -h')
--=3|2|'--=3': no option name before the '='
CASES

# What was asked for and could not be written is a failure.
for args in --help --version; do
  RC=0
  "$KORVALEN" $args >/dev/full 2>"$E2E_TMP/err" || RC=$?
  [ "$RC" -eq 1 ] && grep -qF "cannot write to standard output" "$E2E_TMP/err" ||
    fail "$args onto a full disk: status $RC, '$(cat "$E2E_TMP/err")'"
done

# No display at all: refused at once, whichever driver SDL falls back to.
for drv in "" offscreen dummy; do
  t0=$(now_ms)
  if [ -n "$drv" ]; then run_env=(SDL_VIDEODRIVER=$drv); else run_env=(); fi
  RC=0
  (cd "$KORVALEN_ASSETS" && env -u DISPLAY -u WAYLAND_DISPLAY "${run_env[@]}" SDL_AUDIODRIVER=dummy \
    timeout 10 "$KORVALEN") >"$E2E_TMP/out" 2>"$E2E_TMP/err" || RC=$?
  took=$(($(now_ms) - t0))
  [ "$RC" -eq 1 ] || fail "no display (driver '${drv:-default}'): status $RC"
  grep -qx 'korvalen: no display (set DISPLAY or WAYLAND_DISPLAY)' "$E2E_TMP/err" ||
    fail "no display (driver '${drv:-default}'): $(cat "$E2E_TMP/err")"
  ((took < 2000)) || fail "no display: took $took ms to give up"
done

# A display named but not there: the one message names it, with no line from
# the libraries before it (XDG_RUNTIME_DIR unset sets libwayland talking).
while IFS='|' read -r display says; do
  RC=0
  (cd "$KORVALEN_ASSETS" && env -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR DISPLAY="$display" \
    SDL_AUDIODRIVER=dummy timeout 10 "$KORVALEN") >"$E2E_TMP/out" 2>"$E2E_TMP/err" || RC=$?
  [ "$RC" -eq 1 ] && [ "$(cat "$E2E_TMP/err")" = "korvalen: $says" ] ||
    fail "DISPLAY=$display: status $RC, '$(cat "$E2E_TMP/err")'"
done <<'CASES'
:6789|cannot open the display ':6789' (DISPLAY)
%%%|cannot open the display '%%%' (DISPLAY)
CASES
note "ok"
