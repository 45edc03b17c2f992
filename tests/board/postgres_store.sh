#!/usr/bin/env bash
# The board's store tests against a private PostgreSQL server.
# usage: postgres_store.sh TESTS
set -euo pipefail
. "$(dirname "$0")/postgres.sh"
trap stop_postgres EXIT
if ! start_postgres; then
  echo "SKIP: PostgreSQL's server is not installed (apt-get install postgresql)"
  exit 77
fi
KORVALEN_TEST_POSTGRES=$PG_URL "$1" --gtest_filter='*/postgres'
