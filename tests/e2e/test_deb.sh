#!/usr/bin/env bash
# The Debian package: built with cpack from this build tree, its control data
# and file list checked, then unpacked into a scratch root (never installed on
# this machine) and its launcher run from elsewhere to see the game come up.
source "$(dirname "$0")/lib.sh"
need_tools cpack dpkg-deb dpkg desktop-file-validate appstreamcli identify lintian

: "${KORVALEN_BUILD_DIR:?set KORVALEN_BUILD_DIR to the build tree}"
: "${KORVALEN_VERSION:?set KORVALEN_VERSION to the project version}"

cpack -G DEB --config "$KORVALEN_BUILD_DIR/CPackConfig.cmake" -B "$E2E_TMP/cpack" \
  >"$E2E_TMP/cpack.log" 2>&1 || { cat "$E2E_TMP/cpack.log" >&2; fail "cpack failed"; }
debs=("$E2E_TMP"/cpack/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one .deb, got: ${debs[*]}"
deb=${debs[0]}

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = korvalen ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$KORVALEN_VERSION" ] || fail "Version is '$(field Version)'"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is '$(field Architecture)'"
[ "$(field Section)" = games ] || fail "Section is '$(field Section)'"
[ -n "$(field Maintainer)" ] && [ -n "$(field Description)" ] || fail "no Maintainer or Description"

# One relation a line, version constraints dropped, so that each must be
# there as a whole.
relations() { field "$1" | tr ',' '\n' | sed 's/([^)]*)//g; s/^ *//; s/ *$//; s/  */ /g'; }
relations Depends >"$E2E_TMP/depends.txt"
for dep in libsdl2-2.0-0 libgif7 zlib1g; do
  grep -qxF "$dep" "$E2E_TMP/depends.txt" || fail "Depends lacks '$dep': $(field Depends)"
done
# Only a player's own Tema.mid needs the synthesizer and a soundfont.
for dep in libfluidsynth3 timgm6mb-soundfont; do
  relations Recommends | grep -qxF "$dep" || fail "Recommends lacks '$dep': $(field Recommends)"
done
# The labels' face is built in: no text-drawing library or font package; the
# game mixes its own sound.
for dep in libsdl2-ttf-2.0-0 libfontconfig1 libfreetype6 fonts-liberation2 fonts-dejavu-core \
  libsdl2-mixer-2.0-0 libfluidsynth3 timgm6mb-soundfont; do
  if grep -q "^$dep\b" "$E2E_TMP/depends.txt"; then fail "Depends still has '$dep': $(field Depends)"; fi
done

# Exactly these files: nothing from the build tree, the tools or formdata.
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort >"$E2E_TMP/files.txt"
sort >"$E2E_TMP/expected.txt" <<'EOF'
./usr/games/korvalen
./usr/libexec/korvalen/korvalen
./usr/share/applications/io.github.korvalen.Korvalen.desktop
./usr/share/doc/korvalen/changelog.gz
./usr/share/doc/korvalen/copyright
./usr/share/games/korvalen/nave.gif
./usr/share/games/korvalen/navea.gif
./usr/share/games/korvalen/naved.gif
./usr/share/games/korvalen/navedestruida.gif
./usr/share/games/korvalen/navei.gif
./usr/share/games/korvalen/sfx/Tema.mid
./usr/share/games/korvalen/sfx/Tema.ogg
./usr/share/games/korvalen/sfx/ex.wav
./usr/share/games/korvalen/sfx/spacebeep.wav
./usr/share/games/korvalen/sfx/ufo.wav
./usr/share/icons/hicolor/128x128/apps/korvalen.png
./usr/share/icons/hicolor/256x256/apps/korvalen.png
./usr/share/icons/hicolor/32x32/apps/korvalen.png
./usr/share/icons/hicolor/48x48/apps/korvalen.png
./usr/share/icons/hicolor/64x64/apps/korvalen.png
./usr/share/man/man6/korvalen.6.gz
./usr/share/metainfo/io.github.korvalen.Korvalen.metainfo.xml
EOF
diff -u "$E2E_TMP/expected.txt" "$E2E_TMP/files.txt" >&2 || fail "the package's files differ"

# What a distribution's reviewer runs first: any error or warning fails, and
# overrides would have to carry their reason in the package.
# The hardening tags are only informational, so they are looked for by name.
lintian --no-cfg --fail-on error,warning --display-level '>=info' "$deb" >"$E2E_TMP/lintian.log" 2>&1 ||
  { cat "$E2E_TMP/lintian.log" >&2; fail "lintian complains about the package"; }
if grep 'hardening-' "$E2E_TMP/lintian.log" >&2; then fail "the program is built without hardening"; fi

root="$E2E_TMP/root"
dpkg -x "$deb" "$root"
for f in usr/games/korvalen usr/libexec/korvalen/korvalen; do
  [ -x "$root/$f" ] || fail "$f is not executable"
done
for f in "$KORVALEN_ASSETS"/nave*.gif "$KORVALEN_ASSETS"/sfx/*; do
  cmp -s "$f" "$root/usr/share/games/korvalen/${f#"$KORVALEN_ASSETS"/}" || fail "${f##*/} differs from the assets"
done

desktop="$root/usr/share/applications/io.github.korvalen.Korvalen.desktop"
desktop-file-validate "$desktop" || fail "the desktop entry does not validate"
grep -qx 'Name=Korvalen' "$desktop" || fail "desktop entry Name is not Korvalen"
grep -qx 'Categories=Game;ArcadeGame;' "$desktop" || fail "desktop entry categories are wrong"
exec_cmd=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[ -x "$root/usr/games/$exec_cmd" ] || fail "the desktop entry runs '$exec_cmd', which is not in /usr/games"
icon=$(sed -n 's/^Icon=//p' "$desktop")
for size in 32 48 64 128 256; do
  png="$root/usr/share/icons/hicolor/${size}x$size/apps/$icon.png"
  [ "$(identify -format '%m %wx%h' "$png" 2>/dev/null)" = "PNG ${size}x$size" ] || fail "no ${size}px PNG icon '$icon'"
done
appstreamcli validate --pedantic --no-net "$root/usr/share/metainfo/io.github.korvalen.Korvalen.metainfo.xml" \
  >"$E2E_TMP/appstream.log" 2>&1 || { cat "$E2E_TMP/appstream.log" >&2; fail "the metainfo does not validate"; }

# Started through a link from an unrelated directory, as a menu or a
# /usr/games link would, it must still find its files.
elsewhere="$E2E_TMP/elsewhere"
mkdir -p "$elsewhere"
ln -s "$root/usr/games/korvalen" "$elsewhere/play"
start_x
learn_clock 3
KORVALEN="$elsewhere/play" start_game "$elsewhere" SDL_AUDIODRIVER=dummy
await_window 674x488
# Docks put the window under the menu entry's icon by its class.
class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
xprop -id "$W" WM_CLASS | grep -q "\"$class\"" || fail "the window's class is not '$class': $(xprop -id "$W" WM_CLASS)"
start_play "$W"
shot "$W" "$E2E_TMP/installed.png" || fail "cannot read the window's pixels"
[ "$(pixel "$E2E_TMP/installed.png" 1 200)" = C0C0C0 ] || fail "the installed game's window is not drawn"
wait_until 20 "the installed game's clock to count" clock_at_least "$W" 1
wm_close "$W"
rc=$(game_exit_status)
[ "$rc" -eq 0 ] || fail "the installed game exited with status $rc"

# Installed under a prefix whose launcher is not on the PATH, the menu entry
# names it in full.
cmake --install "$KORVALEN_BUILD_DIR" --prefix "$E2E_TMP/prefix" >"$E2E_TMP/install.log" 2>&1 ||
  fail "cmake --install failed: $(cat "$E2E_TMP/install.log")"
exec_cmd=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$E2E_TMP/prefix/share/applications/io.github.korvalen.Korvalen.desktop")
[ "$exec_cmd" = "$E2E_TMP/prefix/games/korvalen" ] && [ -x "$exec_cmd" ] ||
  fail "under a prefix the desktop entry runs '$exec_cmd'"
note "ok"
