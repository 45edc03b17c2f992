#!/usr/bin/env bash
# The page in headless Chromium, served from 127.0.0.1, driven by playwright-core
# (installed from npm into a cache outside the tree; the browser is Debian's).
# With the native korvalen-board (third argument, else beside the simulator)
# the page is served by a real board as well, with a database of its own.
# usage: page_tests.sh WEB_BUILD NATIVE_SIM [NATIVE_BOARD]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
web=$(realpath "$1") native_sim=$(realpath "$2")
native_board=$(realpath "${3:-$(dirname "$native_sim")/korvalen-board}")
cache=${KORVALEN_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/korvalen-web}
node_dir=$cache/node
if [ ! -f "$node_dir/node_modules/playwright-core/package.json" ]; then
  mkdir -p "$node_dir"
  (cd "$node_dir" && npm install --no-audit --no-fund --silent playwright-core@1.66)
fi
chromium=${CHROMIUM:-$(command -v chromium || true)}
[ -n "$chromium" ] || { echo "page_tests: no chromium on PATH" >&2; exit 1; }

tmp=$(mktemp -d)
server="" board=""
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null
  [ -n "$board" ] && kill "$board" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

# What the headless back-end paints at the start, to probe the canvas against.
(cd "$here/../../assets" && "$native_sim" --script /dev/null --snapshot "0:$tmp/start.png" >/dev/null)

# The page's folder as a host would serve it, with demos beside it.
mkdir "$tmp/site"
ln -s "$web"/{index.html,page.js,results.js,loader.js,sw.js,manifest.webmanifest,favicon.png,icon-*.png} \
  "$tmp/site/"
ln -s "$web"/{korvalen.js,korvalen.wasm,korvalen.data} "$tmp/site/"
cp "$here"/../replays/*.script "$tmp/site/"
printf '100 up\n50 down\n' >"$tmp/site/bad.script"

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server --bind 127.0.0.1 --directory "$tmp/site" "$port" >"$tmp/http.log" 2>&1 &
server=$!
for _ in $(seq 50); do
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/')" 2>/dev/null && break
  sleep 0.1
done

# The same page served by a real board, which keeps its games in a fresh
# SQLite file; it says where it listens once it does.
assets=$(cd "$here/../../assets" && pwd)
: >"$tmp/board.log"
"$native_board" --port 0 --bind 127.0.0.1 --data-dir "$assets" --web "$tmp/site" \
  --database "$tmp/board.db" --games-per-minute 0 >"$tmp/board.log" 2>&1 &
board=$!
board_url=""
for _ in $(seq 200); do
  board_url=$(sed -n 's|^korvalen-board: serving on \(.*\)/$|\1|p' "$tmp/board.log")
  [ -n "$board_url" ] && break
  sleep 0.05
done
[ -n "$board_url" ] || { echo "page_tests: the board did not start:" >&2; cat "$tmp/board.log" >&2; exit 1; }

export NODE_PATH=$node_dir/node_modules
status=0
node "$here/page.cjs" "http://127.0.0.1:$port/" "$chromium" "$tmp" "$here/../replays" || status=1
# Screenshots of each viewport stay in the build folder, to be looked at.
mkdir -p "$web/screenshots"
node "$here/phone.cjs" "http://127.0.0.1:$port/" "$chromium" "$web/screenshots" || status=1
node "$here/board.cjs" "$board_url/" "http://127.0.0.1:$port/" "$chromium" "$tmp" \
  "$web/screenshots" "$native_sim" "$assets" || status=1
exit $status
