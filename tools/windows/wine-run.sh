#!/usr/bin/env bash
# Runs a Windows program under Wine in the project's own Wine prefix, quietly,
# so tests never touch a developer's ~/.wine. CMake uses it as the emulator
# for everything built for Windows.
#   wine-run.sh PROGRAM.exe ARGS...
set -euo pipefail
export WINEPREFIX=${KORVALEN_WINEPREFIX:-${KORVALEN_WINDOWS_CACHE:-$HOME/.cache/korvalen-windows}/wine}
export WINEDEBUG=${WINEDEBUG:--all}
# Neither Mono nor Gecko is wanted, and their installers would ask.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
# Made once; tests running side by side wait for the first to finish it.
if [ ! -e "$WINEPREFIX/.made" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    if [ ! -e "$WINEPREFIX/.made" ]; then
      wineboot --init >/dev/null 2>&1 || true
      wineserver -w
      touch "$WINEPREFIX/.made"
    fi
  ) 9>"$WINEPREFIX.lock"
fi
# `wine-run.sh --around COMMAND...` runs a whole test run with one wineserver
# kept up throughout: a server that quits between two quick programs can drop
# the next one's connection ("recvmsg: Connection reset by peer").
if [ "${1:-}" = --around ]; then
  shift
  # Started here, detached from the tests' pipes: the server and the services
  # Wine starts with the first program would otherwise hold a test's output
  # open, and ctest waits for it, as long as they live.
  wineserver -p </dev/null >/dev/null 2>&1 || true
  wine cmd /c exit </dev/null >/dev/null 2>&1 || true
  trap 'wineserver -k 2>/dev/null || true' EXIT
  rc=0
  "$@" || rc=$?
  exit $rc
fi
exec wine "$@"
