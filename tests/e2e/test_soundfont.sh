#!/usr/bin/env bash
# The theme's soundfont where the machine has none, a damaged one, or the
# usual one, and FluidSynth itself missing: without a usable font or the
# library the game says so once, keeps its effects, leaves the theme silent
# and plays on. The machine's fonts are hidden by mounting empty folders over
# them, the library by mounting an empty file over it, in a mount namespace of
# the game's own.
# Usage: test_soundfont.sh none|truncated|hollow|nosynth|debug
source "$(dirname "$0")/lib.sh"
need_tools unshare mount sox
case=$1

unshare -m true 2>/dev/null || { echo "SKIP: cannot make a mount namespace here" >&2; exit 77; }
empty="$E2E_TMP/empty"
mkdir -p "$empty"
hide="$E2E_TMP/without-soundfonts.sh"
if [ "$case" = nosynth ]; then
  library=$(ldconfig -p | awk '$1 == "libfluidsynth.so.3" { print $NF; exit }')
  [ -n "$library" ] || { echo "SKIP: FluidSynth is not installed" >&2; exit 77; }
  : >"$E2E_TMP/empty.so"
  hidden="mount --bind '$E2E_TMP/empty.so' '$library'"
else
  hidden="for d in /usr/share/sounds /usr/share/soundfonts /usr/local/share/soundfonts; do
  [ -d \"\$d\" ] && mount --bind '$empty' \"\$d\"
done"
fi
cat >"$hide" <<HIDE
#!/bin/sh
$hidden
exec "$KORVALEN" "\$@"
HIDE
chmod +x "$hide"

raw="$E2E_TMP/audio.raw"
env=(SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$raw")
game=(unshare -m "$hide")
case $case in
none | nosynth) ;;
truncated)
  # The start of a real font, as a broken download would leave it.
  printf 'RIFF\x00\x00\x10\x00sfbkLIST\x04\x00\x00\x00INFO' >"$E2E_TMP/broken.sf2"
  env+=(SDL_SOUNDFONTS="$E2E_TMP/broken.sf2")
  ;;
hollow)
  # The right form, but nothing in it a synthesizer could use.
  printf 'RIFF\x34\x00\x00\x00sfbk' >"$E2E_TMP/hollow.sf2"
  for l in INFO sdta pdta; do printf 'LIST\x08\x00\x00\x00%s\x00\x00\x00\x00' $l >>"$E2E_TMP/hollow.sf2"; done
  env+=(SDL_SOUNDFONTS="$E2E_TMP/hollow.sf2")
  ;;
debug)
  [ -f /usr/share/sounds/sf2/TimGM6mb.sf2 ] || { echo "SKIP: TimGM6mb is not installed" >&2; exit 77; }
  game=("$KORVALEN")
  env+=(KORVALEN_DEBUG=1)
  ;;
*) fail "unknown case '$case'" ;;
esac

wrapper="$E2E_TMP/game.sh"
printf '#!/bin/sh\nexec %s "$@"\n' "${game[*]}" >"$wrapper"
chmod +x "$wrapper"

# Without the stock theme's rendering the theme goes through the synthesizer,
# which is what needs the soundfont.
assets="$E2E_TMP/assets"
cp -r "$KORVALEN_ASSETS" "$assets"
rm -f "$assets/sfx/Tema.ogg"

start_x
KORVALEN="$wrapper" start_game "$assets" "${env[@]}"
await_window 674x488
start_play "$W"
await_recording "$raw" 20
wm_close "$W"
rc=$(game_exit_status)
[ "$rc" -eq 0 ] || fail "the game exited with status $rc"

said() { grep -c "$1" "$E2E_TMP/game.err" || true; }
case $case in
debug)
  [ "$(said 'korvalen: debug: theme soundfont /usr/share/sounds/sf2/TimGM6mb.sf2$')" -eq 1 ] ||
    fail "no debug line naming the soundfont"
  [ "$(said 'theme will be silent')" -eq 0 ] || fail "the theme was silenced with a soundfont present"
  note "ok"
  exit 0
  ;;
none) pattern='^korvalen: no General MIDI soundfont found (looked in /usr/share/sounds/sf2/TimGM6mb.sf2, .*); the theme will be silent$' ;;
truncated) pattern="^korvalen: no General MIDI soundfont found (looked in $E2E_TMP/broken.sf2 \\[truncated\\], .*); the theme will be silent\$" ;;
hollow) pattern="^korvalen: no General MIDI soundfont found (looked in $E2E_TMP/hollow.sf2 \\[incomplete\\], .*); the theme will be silent\$" ;;
nosynth) pattern='^korvalen: FluidSynth (libfluidsynth.so.3) is not installed; a MIDI theme will be silent$' ;;
esac
[ "$(said "$pattern")" -eq 1 ] || fail "not said exactly once: $pattern"
# SDL's disk driver announces itself; apart from that, the one line.
[ "$(grep -vc '^CRITICAL:' "$E2E_TMP/game.err")" -eq 1 ] || fail "more than that one line on standard error"

# Loudness per tenth of a second: nothing before the beep a second in (the
# theme would start at once), then the beep itself.
audio_rms "$raw" 10 >"$E2E_TMP/rms.txt"
first_sound=$(awk '$1 >= 0.003 { print NR - 1; exit }' "$E2E_TMP/rms.txt")
[ -n "$first_sound" ] || fail "not even the beep was heard"
((first_sound >= 5)) || fail "sound from $((first_sound * 100)) ms: the theme is not silent (rms.txt)"
note "ok: silent until $((first_sound * 100)) ms"
