#!/usr/bin/env bash
# The simulator's command line: bad scripts, endings, pictures.
set -uo pipefail
sim=$1 assets=$2
source "$(dirname "$0")/../checks.sh"
cd "$assets" || exit 1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Bad scripts: exit 2, the line named, nothing run (no output).
bad_case() {  # text, expected line number
  printf '%b' "$1" > "$tmp/bad.script"
  "$sim" --script "$tmp/bad.script" > "$tmp/out" 2> "$tmp/err"
  local rc=$?
  check "bad script '$1': exit 2" test "$rc" -eq 2
  check "bad script '$1': names line $2" grep -q "line $2" "$tmp/err"
  check "bad script '$1': nothing run" test ! -s "$tmp/out"
}
bad_case '100 up\n50 down\n' 2
bad_case '# fine\n\n100 jump\n' 3
bad_case '-5 up\n' 1
bad_case 'abc up\n' 1
bad_case '100\n' 1
bad_case '100 key\n' 1
bad_case '100 key 70000\n' 1
bad_case '100 up now\n' 1
"$sim" --bogus < /dev/null > /dev/null 2>&1
check "unknown option: exit 2" test $? -eq 2

# Endings.
out=$(echo "" | "$sim")
check "empty script ends at the hand-over" \
  test "$(tail -n1 <<< "$out")" = '{"t":4600,"end":"results","puntos":"4","nivel":""}'
out=$(echo "" | "$sim" --until 2500)
check "until" test "$(tail -n1 <<< "$out")" = '{"t":2500,"end":"until","puntos":"2","nivel":""}'
out=$(printf '1500 close # by the window button\n' | "$sim")
check "close" test "$(tail -n1 <<< "$out")" = '{"t":1500,"end":"closed","puntos":"1","nivel":""}'
out=$(echo "" | "$sim" --trace --until 1000)
check "trace after the clock's tick" grep -q '"t":1000,"segundos":1,"navex":370,"navey":440' <<< "$out"
check "trace names destruida as a boolean" grep -q '"destruida":false' <<< "$out"
printf '0 up\n' > "$tmp/s"
out=$("$sim" < "$tmp/s" --until 3000 --trace)
check "script from standard input" grep -q '"navey":410' <<< "$out"

# Pictures.
echo "" | "$sim" --snapshot 0:"$tmp/a.png" --snapshot 4600:"$tmp/b.png" --record "$tmp/r.gif" > /dev/null
check "snapshot at 0 is a PNG" bash -c "head -c 8 '$tmp/a.png' | od -An -c | grep -q 'P   N   G'"
check "snapshot after the hand-over" test -s "$tmp/b.png"
check "recording is a GIF" bash -c "head -c 6 '$tmp/r.gif' | grep -q GIF89a"
size=$(stat -c %s "$tmp/r.gif")
check "recording is small ($size bytes)" test "$size" -lt 3000000

# A start-up failure ends the simulator as it ends the game.
mkdir "$tmp/game" && cp -r ./* "$tmp/game/" && rm "$tmp/game/sfx/ufo.wav"
(cd "$tmp/game" && echo "" | "$sim" > "$tmp/out" 2> "$tmp/err")
rc=$?
check "missing sound: non-zero exit" test "$rc" -ne 0
check "missing sound: named" grep -q "sfx/ufo.wav" "$tmp/err"
check "missing sound: no JSON" test ! -s "$tmp/out"
# Bad command lines and inputs: refused before any game runs, with the exit
# status and a message naming what is wrong; each in bounded time.
mkdir "$tmp/ro" && chmod a-w "$tmp/ro"
refused() {  # exit status, part of the message, stdin file, arguments...
  local want=$1 says=$2 input=$3; shift 3
  timeout 20 "$sim" "$@" < "$input" > "$tmp/out" 2> "$tmp/err"
  local rc=$?
  check "$* < $input: exit $want" test "$rc" -eq "$want"
  check "$* < $input: says '$says'" grep -qF -- "$says" "$tmp/err"
}
printf '#!args --trace --bogus\n0 up\n' > "$tmp/args.script"
refused 2 "/tmp is a folder" /dev/null --script /tmp
refused 2 "/dev/zero is a device" /dev/null --script /dev/zero
refused 2 "standard input is a device" /dev/zero
refused 2 "longer than 4096 bytes" <(head -c 20000000 /dev/zero)
refused 2 "must end in .png" /dev/null --snapshot 1000:"$tmp/x.jpg"
refused 2 "must end in .gif" /dev/null --record "$tmp/x.png"
refused 2 "folder $tmp/none does not exist" /dev/null --record "$tmp/none/r.gif"
[ "$(id -u)" = 0 ] || refused 2 "cannot be written" /dev/null --snapshot 0:"$tmp/ro/a.png"
refused 2 "times run from 0 to 1000000000000 ms" /dev/null --until 9223372036854775807
refused 2 "line 1: #!args: unknown argument '--bogus'" /dev/null --script "$tmp/args.script"
refused 1 "--snapshot 99999999:$tmp/late.png was not taken" /dev/null \
  --snapshot 99999999:"$tmp/late.png"
check "a late snapshot writes nothing" test ! -e "$tmp/late.png"
refused 1 "was not taken: the run ended at 2505 ms" /dev/null --until 2505 --snapshot 3000:"$tmp/late.png"
# Without the game's files the message is the simulator's own.
cd "$tmp" || exit 1
refused 1 "korvalen-sim: sfx/Tema.mid: file not found" /dev/null
cd "$assets" || exit 1

# Asked for help or the version, it answers on standard output, as the game does.
while IFS='|' read -r args says; do
  # shellcheck disable=SC2086
  "$sim" $args < /dev/null > "$tmp/out" 2> "$tmp/err"
  rc=$?
  check "$args: exit 0" test "$rc" -eq 0
  check "$args: says '$says'" grep -qF -- "$says" "$tmp/out"
  check "$args: nothing on standard error" test ! -s "$tmp/err"
done <<'CASES'
--help|usage: korvalen-sim
-h|--snapshot MS:FILE.png
--version|korvalen-sim 1.
--until 5 -V|korvalen-sim 1.
CASES

# Outputs that cannot be written and inputs that cannot be read: the status
# and a message naming what failed, and nothing half-written left behind.
# FULL is a 16 kB tmpfs filled to the brim, in a mount namespace of its own.
export sim tmp mem=/proc/$$/mem full=$tmp/full
mkdir "$full"
can_fill=no
unshare -m bash -c 'mount -t tmpfs -o size=16k tmpfs "$full"' 2>/dev/null && can_fill=yes
while IFS='|' read -r needs_fill want says command; do
  if [ "$needs_fill" = yes ] && [ "$can_fill" = no ]; then
    echo "skip $command (no tmpfs can be mounted here)"
    continue
  fi
  timeout 20 unshare -m bash -c 'if [ "$0" = yes ]; then
      mount -t tmpfs -o size=16k tmpfs "$full" || exit 99
      head -c 1M /dev/zero >"$full/filler" 2>/dev/null
    fi
    echo "" | eval "$1" 2>"$tmp/err"; rc=$?
    ls -A "$full" | grep -vx filler >"$tmp/left"; exit $rc' "$needs_fill" "$command"
  rc=$?
  check "$command: exit $want" test "$rc" -eq "$want"
  check "$command: says '$says'" grep -qF -- "$says" "$tmp/err"
  check "$command: leaves no file" test ! -s "$tmp/left"
done <<'CASES'
no|1|cannot write to standard output (No space left on device)|"$sim" --until 1000 --trace >/dev/full
no|1|cannot write to standard output (Bad file descriptor)|"$sim" --until 1000 >&-
no|1|/mem: cannot read the script (Input/output error)|"$sim" --script "$mem" >/dev/null
no|1|standard input: cannot read the script (Input/output error)|"$sim" <"$mem" >/dev/null
yes|1|cannot write to standard output (No space left on device)|"$sim" --trace >"$full/long.expected"; s=$?; rm "$full/long.expected"; (exit $s)
yes|1|r.gif: cannot write GIF (No space left on device)|"$sim" --record "$full/r.gif" >/dev/null
yes|1|a.png: cannot write PNG (No space left on device)|"$sim" --snapshot 0:"$full/a.png" >/dev/null
CASES
exit $fail
