#!/usr/bin/env bash
# The installer under Wine: a silent install puts the game, its files and a
# Start-menu entry in place, the installed game starts from its folder, and a
# silent uninstall takes all of it away again.
source "$(dirname "$0")/lib.sh"
need_tools unzip
run() { "$KORVALEN_WINE_RUN" "$@"; }
start_x

setup=$KORVALEN_PACKAGE-setup.exe
zip=$KORVALEN_PACKAGE.zip
[ -f "$setup" ] && [ -f "$zip" ] || fail "build the packages first (make windows): no $setup or $zip"

# No spaces: Wine would quote the argument, and NSIS reads /D only unquoted.
name="KorvalenTest$$"
windir="C:\\$name"
dir=$(run winepath -u "$windir" 2>/dev/null | tr -d '\r')
menu=$(run winepath -u 'C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Korvalen' 2>/dev/null | tr -d '\r')
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Korvalen'
[ -n "$dir" ] && [ ! -e "$dir" ] || fail "cannot pick a fresh folder ($dir)"

# /D must come last and unquoted, as NSIS reads it.
run "$setup" /S "/D=$windir" || fail "the installer failed"
wait_until 60 "the installer to finish" test -e "$dir/uninstall.exe"

# What the zip holds, the installer installs.
unzip -Z1 "$zip" | sed -n 's|^[^/]*/||p' | grep -v '/$' | grep . | sort >"$E2E_TMP/zip.txt"
(cd "$dir" && find . -type f ! -name uninstall.exe | sed 's|^\./||' | sort) >"$E2E_TMP/installed.txt"
diff -u "$E2E_TMP/zip.txt" "$E2E_TMP/installed.txt" || fail "the installed files differ from the zip's"
[ -f "$menu/Korvalen.lnk" ] || fail "no Start-menu entry in $menu"
run reg query "$key" >/dev/null 2>&1 || fail "no uninstall entry in the registry"

# The installed game, started in its folder as the shortcut starts it.
KORVALEN="$E2E_TMP/installed-korvalen"
printf '#!/bin/sh\nexec env -u SDL_VIDEODRIVER "%s" "%s" "$@"\n' "$KORVALEN_WINE_RUN" "$dir/korvalen.exe" >"$KORVALEN"
chmod +x "$KORVALEN"
start_game "$dir" SDL_AUDIODRIVER=dummy
await_window 674x488 60
[ "$(wm_name "$W")" = "$CAPTION" ] || fail "caption is '$(wm_name "$W")'"
wm_close "$W"
rc=$(game_exit_status 30)
[ "$rc" -eq 0 ] || fail "the installed game exited with status $rc"

run "$dir/uninstall.exe" /S || fail "the uninstaller failed"
# The uninstaller hands over to a copy of itself and returns at once.
wait_until 60 "the uninstaller to remove $dir" test ! -e "$dir"
[ ! -e "$menu" ] || fail "the Start-menu entry is left behind"
run reg query "$key" >/dev/null 2>&1 && fail "the uninstall entry is left in the registry"
note "ok"
