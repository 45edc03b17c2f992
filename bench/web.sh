#!/usr/bin/env bash
# The page's weight, what a first visit downloads (the page, the game's files,
# and what the service worker keeps for offline play), and how soon its first
# frame shows in headless Chromium on loopback (median of 7 fresh loads).
# usage: bench/web.sh [WEB_BUILD]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
web=$(realpath "${1:-$root/build-web}")
cache=${KORVALEN_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/korvalen-web}
node_dir=$cache/node
if [ ! -f "$node_dir/node_modules/playwright-core/package.json" ]; then
  mkdir -p "$node_dir"
  (cd "$node_dir" && npm install --no-audit --no-fund --silent playwright-core@1.66)
fi
mb() { echo "$1 / 1048576" | bc -l; }
files=(index.html page.js results.js loader.js korvalen.js korvalen.wasm korvalen.data)
bytes=0
for f in "${files[@]}"; do bytes=$((bytes + $(stat -c %s "$web/$f"))); done
printf 'web: the page and the game'"'"'s files: %d bytes (%.2f MB)\n' "$bytes" "$(mb "$bytes")"

log=$(mktemp)
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server --bind 127.0.0.1 --directory "$web" "$port" >"$log" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null; rm -f "$log"' EXIT
sleep 0.5
export NODE_PATH=$node_dir/node_modules
page() {  # visit|frames
  node - "$1" "http://127.0.0.1:$port/" "$(command -v chromium)" <<'JS'
const { chromium } = require('playwright-core');
const [what, url, executablePath] = process.argv.slice(2);
const frame = page => page.waitForFunction(() => document.getElementById('screen').width > 1,
                                           null, { polling: 'raf' });
(async () => {
  const browser = await chromium.launch({ executablePath, args: ['--no-sandbox'] });
  if (what === 'visit') {
    // Everything a first visit fetches, until the page works offline.
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto(url);
    await frame(page);
    await page.waitForFunction(() => navigator.serviceWorker.controller, null, { timeout: 20000 });
    await page.waitForTimeout(1000);
  } else {
    const times = [];
    for (let i = 0; i < 7; i++) {
      const context = await browser.newContext();  // nothing cached
      const page = await context.newPage();
      await page.goto(url);
      await frame(page);
      times.push(await page.evaluate(() => performance.now()));
      await context.close();
    }
    times.sort((a, b) => a - b);
    console.log(`web: first frame after navigation: median ${times[3].toFixed(0)} ms ` +
                `(${times[0].toFixed(0)} to ${times[6].toFixed(0)})`);
  }
  await browser.close();
})();
JS
}
page visit
visit=0
for f in $(sed -n 's|.*"GET /\([^ ?]*\)[^"]*" 200 .*|\1|p' "$log"); do
  visit=$((visit + $(stat -c %s "$web/${f:-index.html}")))
done
printf 'web: a first visit downloads %d bytes (%.2f MB)\n' "$visit" "$(mb "$visit")"
sed -n 's|.*"GET \(/[^ ]*\) [^"]*" 200 .*|     \1|p' "$log"
page frames
