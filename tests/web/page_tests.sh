#!/usr/bin/env bash
# The page in headless Chromium, served from 127.0.0.1, driven by playwright-core
# (installed from npm into a cache outside the tree; the browser is Debian's).
# usage: page_tests.sh WEB_BUILD NATIVE_SIM
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
web=$(realpath "$1") native_sim=$(realpath "$2")
cache=${KORVALEN_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/korvalen-web}
node_dir=$cache/node
if [ ! -f "$node_dir/node_modules/playwright-core/package.json" ]; then
  mkdir -p "$node_dir"
  (cd "$node_dir" && npm install --no-audit --no-fund --silent playwright-core@1.66)
fi
chromium=${CHROMIUM:-$(command -v chromium || true)}
[ -n "$chromium" ] || { echo "page_tests: no chromium on PATH" >&2; exit 1; }

tmp=$(mktemp -d)
server=""
cleanup() { [ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$tmp"; }
trap cleanup EXIT

# What the headless back-end paints at the start, to probe the canvas against.
(cd "$here/../../assets" && "$native_sim" --script /dev/null --snapshot "0:$tmp/start.png" >/dev/null)

# The page's folder as a host would serve it, with demos beside it.
mkdir "$tmp/site"
ln -s "$web"/{index.html,page.js,loader.js,sw.js,manifest.webmanifest,favicon.png,icon-*.png} \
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

export NODE_PATH=$node_dir/node_modules
status=0
node "$here/page.cjs" "http://127.0.0.1:$port/" "$chromium" "$tmp" "$here/../replays" || status=1
# Screenshots of each viewport stay in the build folder, to be looked at.
mkdir -p "$web/screenshots"
node "$here/phone.cjs" "http://127.0.0.1:$port/" "$chromium" "$web/screenshots" || status=1
exit $status
