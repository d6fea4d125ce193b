#!/usr/bin/env bash
# A QuakeC error in the real darkplaces-server, read by the real game
# bridge: one line with the file as the shell shows it, the line where
# progs.lno is this compile's, the function and the message, for each kind
# of error; the function alone where the table is stale, and a word on a
# compile that kept no file names. The server's output still reaches the
# screen, and it is never announced to a master server.
set -uo pipefail
test_name=engine_crash_darkplaces_test
loopback='+set net_address 127.0.0.1 +set net_address_ipv6 ::1'
source "$(dirname "${BASH_SOURCE[0]}")/engine_lib.sh" || exit 1
source "$(dirname "${BASH_SOURCE[0]}")/crash_lib.sh" || exit 1

crash_patch CRASHDP nq_defs.qc progs.dat
[ -s "$quake/CRASHDP/progs.lno" ] || fail "fteqcc wrote no progs.lno beside progs.dat"

while IFS='|' read -r kind said; do
  crash_run "kind$kind" crashdp "$kind"
  expect_said "kind$kind" "QUAKE.EXE: $said"
done <<'CASES'
1|QuakeC error in CRASH.QC line 16, in crash_nullcall: NULL function in server
2|QuakeC error in CRASH.QC, in crash_runaway: server runaway loop counter hit limit of 10000000 jumps
3|QuakeC error in CRASH.QC line 29, in crash_error: the crash patch gave up
4|QuakeC error in CRASH.QC line 37, in crash_far_entity: server Progs attempted to address an out of bounds edict number
CASES
grep -qxF 'QuakeC crash report for server:' "$tmp/kind1.out" || fail "the server's output did not reach the screen:
$(cat "$tmp/kind1.out")"
[ "$(tail -n 3 "$tmp/kind1.args")" = "$(printf '+set\nsv_public\n0')" ] ||
  fail "the server was not kept from announcing itself: $(cat "$tmp/kind1.args")"
# A dedicated server ends with status 1 after its error; the bridge hands it on.
[ "$(cat "$tmp/kind1.rc")" = 1 ] || fail "the bridge ended with $(cat "$tmp/kind1.rc"), not the server's 1"

# An earlier compile's line table: loaded all the same, and not trusted.
touch -d '-1 hour' "$quake/CRASHDP/progs.lno"
crash_run stale crashdp 1
expect_said stale "QUAKE.EXE: QuakeC error in CRASH.QC, in crash_nullcall: NULL function in server" \
  "QUAKE.EXE: PROGS.LNO is older than PROGS.DAT: the line numbers may be stale, so E opens each function where it \
is defined."

# -O1 keeps no file names: the function is found in the sources.
crash_patch CRASHO1 nq_defs.qc progs.dat -O1
crash_run o1 crasho1 1
expect_said o1 "QUAKE.EXE: QuakeC error in CRASH.QC, in crash_nullcall: NULL function in server" \
  "QUAKE.EXE: the compile kept no line numbers or file names (fteqcc leaves them out from -O1 on); compile with \
fteqcc's default -O0, or add -Ono-filenames, to keep them."

finish engine_crash_darkplaces_test "darkplaces-server's QuakeC errors said with their file, line and function"
