#!/usr/bin/env bash
# A QuakeC error in the real mvdsv, read by the real game bridge: mvdsv
# reads no line table, so the line names the file and the function; an
# error() call names no file, which the bridge finds in the sources. The
# out-of-bounds write ends mvdsv by a signal with nothing printed: that is
# said in words, and no QuakeC line is made up.
set -uo pipefail
test_name=engine_crash_mvdsv_test
server_name=mvdsv
source "$(dirname "${BASH_SOURCE[0]}")/engine_lib.sh" || exit 1
source "$(dirname "${BASH_SOURCE[0]}")/crash_lib.sh" || exit 1

crash_patch CRASHQW qw_defs.qc qwprogs.dat

while IFS='|' read -r kind said; do
  crash_run "kind$kind" crashqw "$kind" -quakeworld
  expect_said "kind$kind" "QUAKE.EXE: $said"
done <<'CASES'
1|QuakeC error in CRASH.QC, in crash_nullcall: NULL function
2|QuakeC error in CRASH.QC, in crash_runaway: runaway loop error
3|QuakeC error in CRASH.QC, in crash_error: the crash patch gave up
4|mvdsv crashed (segmentation fault).
CASES
grep -qF -- '    crash.qc : crash_nullcall' "$tmp/kind1.out" || fail "the server's output did not reach the screen:
$(cat "$tmp/kind1.out")"
[ "$(tail -n 2 "$tmp/kind1.args")" = "$(printf '+setmaster\nnone')" ] ||
  fail "the server was not kept from announcing itself: $(cat "$tmp/kind1.args")"
[ "$(cat "$tmp/kind4.rc")" = 139 ] || fail "the bridge ended with $(cat "$tmp/kind4.rc"), not 128 + SIGSEGV"

# The console reaches the screen while the server runs, not at its end, and
# a game without an error gets no QuakeC line (crash_kind 0: none).
crash_run live crashqw 0 -quakeworld &
for _ in $(seq 200); do
  grep -qF 'QuakeWorld Initialized' "$tmp/live.out" 2>/dev/null && break
  sleep 0.1
done
if [ -e "$tmp/live.rc" ]; then
  fail "mvdsv without an error ended by itself: $(cat "$tmp/live.err")"
elif ! grep -qF 'QuakeWorld Initialized' "$tmp/live.out"; then
  fail "mvdsv's console did not reach the screen while it ran: $(cat "$tmp/live.out")"
fi
[ -f "$tmp/live.args.pid" ] && kill "$(cat "$tmp/live.args.pid")"
wait
grep -q 'QuakeC error' "$tmp/live.err" &&
  fail "a QuakeC error was said after a game without one: $(cat "$tmp/live.err")"

finish engine_crash_mvdsv_test "mvdsv's QuakeC errors said with their file and function; its crash by a signal in words"
