#!/usr/bin/env bash
# The Debian packages the browser build and its tests need, on top of the
# desktop ones: Emscripten, apt-get source (dpkg-dev), Chromium for the page's
# tests, npm for their driver. Only the missing ones are installed.
set -euo pipefail
packages=(emscripten dpkg-dev chromium python3)
# A Node.js from elsewhere may bring its own npm, which Debian's would conflict with.
command -v npm >/dev/null || packages+=(npm)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
$sudo_cmd apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
