# Shared by the Windows tests: the e2e helpers, and a Wine prefix of their own.
# Wine's desktop process keeps the X display of the program that started it,
# so these tests run one at a time (RESOURCE_LOCK), never share the prefix
# with the unit tests (no display), and end Wine with their X server.
export KORVALEN_WINEPREFIX=${KORVALEN_WINEPREFIX:-${KORVALEN_WINDOWS_CACHE:-$HOME/.cache/korvalen-windows}/wine-desktop}
# shellcheck source=../e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/lib.sh"
need_tools wine wineserver

windows_cleanup() {
  WINEPREFIX=$KORVALEN_WINEPREFIX wineserver -k 2>/dev/null || true
  WINEPREFIX=$KORVALEN_WINEPREFIX wineserver -w 2>/dev/null || true
  e2e_cleanup
}
trap windows_cleanup EXIT

# The game keeps its best score and table in the prefix, which outlives a
# test: each test starts without them, as each Linux test starts with a
# state folder of its own. (Ten earlier games of 4 points leave no room for
# another, and a test waiting for the name prompt would wait for nothing.)
rm -rf "$KORVALEN_WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/korvalen"
