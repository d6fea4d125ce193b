# Shared by the script tests that check files and programs rather than a
# screen: a temporary directory removed at the end, and checks that count
# their failures. Sourced, not run.

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# finish NAME SUMMARY: fails the test when a check failed, else says what held.
finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$1: $failures check(s) failed" >&2
    exit 1
  fi
  echo "$1: $2"
}
