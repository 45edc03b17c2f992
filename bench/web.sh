#!/usr/bin/env bash
# The page's weight and how soon its first frame shows in headless Chromium on
# loopback (median of 7 fresh loads). usage: bench/web.sh [WEB_BUILD]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
web=$(realpath "${1:-$root/build-web}")
cache=${KORVALEN_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/korvalen-web}
node_dir=$cache/node
if [ ! -f "$node_dir/node_modules/playwright-core/package.json" ]; then
  mkdir -p "$node_dir"
  (cd "$node_dir" && npm install --no-audit --no-fund --silent playwright-core@1.66)
fi
files=(index.html korvalen.js korvalen.wasm korvalen.data)
bytes=0
for f in "${files[@]}"; do bytes=$((bytes + $(stat -c %s "$web/$f"))); done
printf 'web: everything the page loads: %d bytes (%.2f MB)\n' "$bytes" "$(echo "$bytes / 1048576" | bc -l)"

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server --bind 127.0.0.1 --directory "$web" "$port" >/dev/null 2>&1 &
server=$!
trap 'kill $server 2>/dev/null' EXIT
sleep 0.5
NODE_PATH=$node_dir/node_modules node - "http://127.0.0.1:$port/" "$(command -v chromium)" <<'JS'
const { chromium } = require('playwright-core');
const [url, executablePath] = process.argv.slice(2);
(async () => {
  const browser = await chromium.launch({ executablePath, args: ['--no-sandbox'] });
  const times = [];
  for (let i = 0; i < 7; i++) {
    const context = await browser.newContext();  // nothing cached
    const page = await context.newPage();
    await page.goto(url);
    await page.waitForFunction(() => document.getElementById('screen').width > 1,
                               null, { polling: 'raf' });
    times.push(await page.evaluate(() => performance.now()));
    await context.close();
  }
  await browser.close();
  times.sort((a, b) => a - b);
  console.log(`web: first frame after navigation: median ${times[3].toFixed(0)} ms ` +
              `(${times[0].toFixed(0)} to ${times[6].toFixed(0)})`);
})();
JS
