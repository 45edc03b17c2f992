# Sourced by the scripts that run a list of checks: one "ok" or "FAIL" line
# each, and `exit $fail` at the end makes any failure the script's.
fail=0
check() {  # description, condition...
  local what=$1
  shift
  if "$@"; then echo "ok   $what"; else echo "FAIL $what"; fail=1; fi
}
