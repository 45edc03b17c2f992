# Sourced by the board's shell tests: a real korvalen-board on a port of its
# own choosing, and requests to it. BOARD and ASSETS name the program and the
# game's folder.
BOARD_PID=
start_board() { # start_board LOG [OPTION]...
  local log=$1 i
  shift
  BOARD_LOG=$log
  # There before the board opens it, so it can be read from the first look.
  : >"$log"
  "$BOARD" --port 0 --data-dir "$ASSETS" "$@" >"$log" 2>&1 &
  BOARD_PID=$!
  for i in $(seq 600); do
    URL=$(sed -n 's|^korvalen-board: serving on \(.*\)/$|\1|p' "$log" || true)
    [ -n "$URL" ] && return 0
    kill -0 "$BOARD_PID" 2>/dev/null || break
    sleep 0.05
  done
  echo "the board did not start:" >&2
  cat "$log" >&2
  return 1
}

# Ends the board as a service manager would; it must end cleanly (a
# sanitizer's report at exit is a failure).
BOARD_LOG=
stop_board() {
  [ -n "$BOARD_PID" ] || return 0
  local status=0
  kill "$BOARD_PID" 2>/dev/null || true
  wait "$BOARD_PID" 2>/dev/null || status=$?
  BOARD_PID=
  if [ "$status" -ne 0 ]; then
    fail "the board ended with status $status"
    cat "$BOARD_LOG" >&2
  fi
}

# post_json BODY: the status on the first line, the answer on the second.
post_json() {
  curl -s -o "$tmp/answer" -w '%{http_code}\n' -H 'Content-Type: application/json' \
    --data-binary "$1" "$URL/api/games"
  cat "$tmp/answer"
  echo
}

# game_json NAME FILE [EXTRA]: a submission of the script in FILE.
game_json() {
  jq -cn --arg name "$1" --rawfile script "$2" "{name: \$name, script: \$script}${3:+ + $3}"
}

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
failures=0
