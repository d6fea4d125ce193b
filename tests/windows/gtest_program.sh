#!/usr/bin/env bash
# Runs a whole GoogleTest program as one CTest test. GoogleTest counts a run
# in which every case skipped as passed: that run, and a program that was
# not built, end with 77, which CTest reports as skipped.
program=${1:?the GoogleTest program to run}
if [ ! -x "$program" ]; then
  echo "$program is not built"
  exit 77
fi
log=$(mktemp "${TMPDIR:-/tmp}/gtest-program.XXXXXX") || exit 1
trap 'rm -f "$log"' EXIT
"$program" 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
if [ "$status" -eq 0 ] && grep -q '^\[  PASSED  \] 0 tests' "$log" && grep -q '^\[  SKIPPED \]' "$log"; then
  echo "every case skipped"
  exit 77
fi
exit "$status"
