#!/usr/bin/env bash
# bench/run in its quick mode works against this build: every scenario runs
# its sessions (which bench/run checks for their output) and gives its row.
set -uo pipefail

binary=${TALMEX_BINARY:?TALMEX_BINARY is not set}
source_dir=${TALMEX_SOURCE_DIR:?TALMEX_SOURCE_DIR is not set}
source "$(dirname "${BASH_SOURCE[0]}")/check_lib.sh" || exit 1

command -v strace >/dev/null || skip_all bench_quick_test "strace is missing (scripts/setup installs it)"
if ! strace -o /dev/null true 2>/dev/null; then
  skip_all bench_quick_test "this machine does not allow tracing (ptrace)"
fi
# Its trees go below the test's own directory.
if ! TMPDIR=$tmp "$source_dir/bench/run" --quick --binary "$binary" --bridge "${TALMEX_TOOLS_DIR:?}/QCCDOS.EXE" >"$tmp/table" 2>"$tmp/errors"; then
  fail "bench/run --quick failed: $(cat "$tmp/errors")"
fi
for row in '| A: "L", 40 patches | 200 |' '| B: start-up to the menu and "Q" | 300 |' \
  '| C: one menu pass (from 50) |' '| D: peak resident size of B | 300 |' '| A: the listing | 200 |' \
  '| B: the session | 300 |' 'Reads of the patch directory in B at 300: 1 ' \
  "| E: the compiler bridge's summary of 2000 warnings"; do
  grep -qF "$row" "$tmp/table" || fail "no row \"$row\" in:
$(cat "$tmp/table")"
done
finish bench_quick_test "bench/run --quick gives every row"
