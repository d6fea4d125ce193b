# Shared by the script tests that check files and programs rather than a
# screen: a temporary directory removed at the end, checks that count their
# failures, and a clean environment for talmex. Sourced, not run.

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

# on_drive C HOME COMMAND...: runs COMMAND in its own clean environment, in
# the Quake directory of drive C: (host directory C), with C/TOOLS on PATH.
on_drive() {
  local c=$1 home=$2
  shift 2
  (cd "$c/QUAKE" && exec env -i TZ=UTC LC_ALL=C.UTF-8 HOME="$home" PATH="$c/TOOLS:/usr/bin:/bin" \
    TALMEX_DRIVES="C=$c" "$@")
}
