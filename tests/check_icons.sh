#!/usr/bin/env bash
# check_icons.sh ARTGEN ICON_DIR WEB_ICON_DIR: the committed icons (the desktop's
# and the web page's) are what ARTGEN draws now.
set -euo pipefail
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for pair in "--icons $2" "--web-icons $3"; do
  read -r option dir <<<"$pair"
  rm -f "$out"/*.png
  "$1" "$option" "$out"
  for f in "$out"/*.png; do
    cmp -s "$f" "$dir/${f##*/}" || { echo "$dir/${f##*/} is stale: run packaging/make-icons.sh" >&2; exit 1; }
  done
done
