#!/usr/bin/env bash
# Regenerates packaging/icons/ and platform/web/icons/ with the art generator, which draws the icon
# for each size. Usage: packaging/make-icons.sh [BUILD_DIR]   (default: build)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
cmake --build "$build" --target korvalen-artgen >/dev/null
"$build/tools/artgen/korvalen-artgen" --icons "$here/icons"
# The web page's favicon, its app icons at 192 and 512 pixels and the maskable one.
"$build/tools/artgen/korvalen-artgen" --web-icons "$here/../platform/web/icons"
