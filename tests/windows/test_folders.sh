#!/usr/bin/env bash
# korvalen.exe started from a folder that holds none of its files finds them
# beside itself, as the zip unpacks them; with none there either it names the
# folders it looked in. --help typed in a console prints to that console.
source "$(dirname "$0")/lib.sh"
need_tools unzip script
zip=$KORVALEN_PACKAGE.zip
[ -f "$zip" ] || fail "build the packages first (make windows): no $zip"
unzip -q "$zip" -d "$E2E_TMP/unzipped"
exe=$(echo "$E2E_TMP"/unzipped/*/korvalen.exe)
elsewhere="$E2E_TMP/elsewhere"
mkdir -p "$elsewhere"
printf '#!/bin/sh\nexec env -u SDL_VIDEODRIVER "%s" "%s" "$@"\n' "$KORVALEN_WINE_RUN" "$exe" >"$E2E_TMP/unzipped.sh"
chmod +x "$E2E_TMP/unzipped.sh"

start_x
KORVALEN="$E2E_TMP/unzipped.sh" start_game "$elsewhere" SDL_AUDIODRIVER=dummy
await_window 674x488 60
wm_close "$W"
rc=$(game_exit_status 30)
[ "$rc" -eq 0 ] || fail "the unpacked game started elsewhere ended with status $rc"

start_game "$elsewhere" SDL_AUDIODRIVER=dummy
await_dialog 60
closed_names_all 1 elsewhere --data-dir

# cmd.exe in a console of its own (a terminal, as script gives it) runs the
# windowed program. Windows gives such a program no output of its own, so it
# joins cmd's console; Wine lends it the console's handles, which it must
# then keep.
winexe=$("$KORVALEN_WINE_RUN" winepath -w "$exe" 2>/dev/null | tr -d '\r')
script -qec "'$KORVALEN_WINE_RUN' cmd /c '$winexe' --help" /dev/null >"$E2E_TMP/console.txt" 2>&1 || true
# The console draws the text with cursor moves for its spaces.
sed 's/\x1b\[[0-9;?]*[a-zA-Z]//g' "$E2E_TMP/console.txt" | grep -qF 'usage:korvalen[OPTION]' ||
  fail "--help in a console printed nothing there (console.txt)"
note "ok"
