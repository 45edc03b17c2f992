#!/usr/bin/env bash
# Runs a Windows program under Wine in the project's own Wine prefix, quietly,
# so tests never touch a developer's ~/.wine. CMake uses it as the emulator
# for everything built for Windows.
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
exec wine "$@"
