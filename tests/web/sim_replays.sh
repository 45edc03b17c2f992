#!/usr/bin/env bash
# The simulator compiled to WebAssembly, run under Node, against the native one:
# every replay's JSON Lines byte for byte, pictures byte for byte, and the exit
# status of a bad script.
# usage: sim_replays.sh WEB_SIM.js NATIVE_SIM
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
web_sim=$(realpath "$1") native_sim=$(realpath "$2")
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
cd "$here/../../assets" || exit 1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
source "$here/../checks.sh"

for script in "$here"/../replays/*.script; do
  name=$(basename "$script" .script)
  args=$(sed -n '1s/^#!args //p' "$script")
  # shellcheck disable=SC2086
  node "$web_sim" --script "$script" $args >"$tmp/$name.out" 2>"$tmp/$name.err"
  check "replay $name: exit 0" test $? -eq 0
  check "replay $name: same lines as recorded" cmp -s "${script%.script}.expected" "$tmp/$name.out"
done

# Painting, the GIF reader and the PNG writer under the second compiler.
script=$here/../replays/idle.script
for sim in native web; do
  if [ $sim = web ]; then run=(node "$web_sim"); else run=("$native_sim"); fi
  "${run[@]}" --script "$script" --snapshot "1000:$tmp/$sim-1s.png" \
    --snapshot "6000:$tmp/$sim-6s.png" >/dev/null 2>&1
done
check "snapshots exist" test -s "$tmp/native-1s.png" -a -s "$tmp/native-6s.png"
check "snapshot at 1 s: same PNG" cmp -s "$tmp/native-1s.png" "$tmp/web-1s.png"
check "snapshot at 6 s (results): same PNG" cmp -s "$tmp/native-6s.png" "$tmp/web-6s.png"

printf '100 up\n50 down\n' >"$tmp/bad.script"
node "$web_sim" --script "$tmp/bad.script" >"$tmp/bad.out" 2>"$tmp/bad.err"
check "bad script: exit 2" test $? -eq 2
check "bad script: names line 2" grep -q "line 2" "$tmp/bad.err"
exit $fail
