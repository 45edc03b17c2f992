#!/usr/bin/env bash
# check_icons.sh ARTGEN ICON_DIR: the committed icons are what ARTGEN draws now.
set -euo pipefail
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$1" --icons "$out"
for f in "$out"/*.png; do
  cmp -s "$f" "$2/${f##*/}" || { echo "packaging/icons/${f##*/} is stale: run packaging/make-icons.sh" >&2; exit 1; }
done
