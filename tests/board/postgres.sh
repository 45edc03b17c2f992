# Sourced: a private PostgreSQL server on a Unix socket in a temporary folder,
# for the board's tests and benchmark. start_postgres sets PG_URL, or returns
# 1 when the server's programs are not installed; stop_postgres ends it.
pg_bin() {
  local d
  for d in /usr/lib/postgresql/*/bin; do
    [ -x "$d/pg_ctl" ] && [ -x "$d/initdb" ] && { echo "$d"; return 0; }
  done
  return 1
}

start_postgres() {
  PG_BIN=$(pg_bin) || return 1
  PG_DIR=$(mktemp -d /tmp/korvalen-pg.XXXXXX)
  PG_AS=()
  # The server refuses to run as root; it runs as Debian's postgres user.
  if [ "$(id -u)" -eq 0 ]; then
    chown postgres "$PG_DIR"
    PG_AS=(runuser -u postgres --)
  fi
  "${PG_AS[@]}" "$PG_BIN/initdb" -D "$PG_DIR/data" -A trust -U postgres >"$PG_DIR/initdb.log" 2>&1 ||
    { cat "$PG_DIR/initdb.log" >&2; return 2; }
  "${PG_AS[@]}" "$PG_BIN/pg_ctl" -D "$PG_DIR/data" -l "$PG_DIR/server.log" -w -t 60 \
    -o "-k $PG_DIR -c listen_addresses=''" start >/dev/null ||
    { cat "$PG_DIR/server.log" >&2; return 2; }
  PG_URL="postgresql://postgres@/postgres?host=$PG_DIR"
}

stop_postgres() {
  [ -n "${PG_DIR:-}" ] || return 0
  "${PG_AS[@]}" "$PG_BIN/pg_ctl" -D "$PG_DIR/data" -m fast -w stop >/dev/null 2>&1 || true
  rm -rf "$PG_DIR"
  PG_DIR=
}
