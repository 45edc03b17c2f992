#!/usr/bin/env bash
# before_build.sh REV: the game as it was at REV (the build before the sound
# rewrite, for bench/run.sh's start-up ratio), built once from this clone's
# history into ~/.cache/korvalen-bench/REV and reused. Prints the program's
# path, or nothing (and why, on stderr) when REV cannot be had or built: a
# tarball without history, or a build past its time.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rev=$1
cache=${KORVALEN_BENCH_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/korvalen-bench}
full=$(git -C "$root" rev-parse --verify -q "$rev^{commit}" 2>/dev/null) ||
  { echo "before_build: $rev is not in this clone's history" >&2; exit 0; }
dir=$cache/${full:0:12}
if [ ! -x "$dir/build/korvalen" ]; then
  echo "before_build: building $rev's game once (a minute or two)" >&2
  rm -rf "$dir" && mkdir -p "$dir/src"
  git -C "$root" archive "$full" | tar -x -C "$dir/src"
  if ! { cmake -S "$dir/src" -B "$dir/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVALEN_TESTS=OFF \
      -DKORVALEN_BENCH=OFF && timeout 900 cmake --build "$dir/build" -j"${JOBS:-2}" --target korvalen; } \
      >"$dir/build.log" 2>&1; then
    echo "before_build: $rev's game did not build (see $dir/build.log)" >&2
    exit 0
  fi
fi
echo "$dir/build/korvalen"
