#!/usr/bin/env bash
# How often a session reads each directory, counted with strace on the real
# binary: a patch directory once however many names PROGS.SRC holds, every
# patch once for "L", and nothing in a menu pass over unchanged directories.
set -uo pipefail

binary=${TALMEX_BINARY:?TALMEX_BINARY is not set}
source_dir=${TALMEX_SOURCE_DIR:?TALMEX_SOURCE_DIR is not set}
source "$(dirname "${BASH_SOURCE[0]}")/check_lib.sh" || exit 1

command -v strace >/dev/null || skip_all directory_reads_test "strace is missing (scripts/setup installs it)"
if ! strace -o /dev/null true 2>/dev/null; then
  skip_all directory_reads_test "this machine does not allow tracing (ptrace)"
fi

generate() { "$source_dir/bench/generate" "$@" >/dev/null || fail "bench/generate $*"; }
generate patch "$tmp/b" --files 2000
generate listing "$tmp/a" --dirs 300
generate patch "$tmp/huge" --files 120000
# "W" writes TALMEX.INI where it stands, the patch: there already, as after
# an earlier "W", so that the directory itself does not change.
cp "$tmp/huge/c/QUAKE/TALMEX.INI" "$tmp/huge/c/QUAKE/big/TALMEX.INI"
sleep 0.2  # past the window in which a fresh directory stamp is not trusted

# session WORLD INPUT TRACE: talmex MOLP in WORLD's QUAKE, its opens and
# directory reads traced into TRACE.
session() {
  local c=$1/c
  printf "$2" | on_drive "$c" "$1" strace -f -e trace=openat,getdents64 -o "$3" "$binary" MOLP >"$3.out" ||
    fail "the session in $1 did not end with 0"
}
# reads TRACE DIR: how often TRACE opens DIR to read it.
reads() { grep -c "openat(AT_FDCWD, \"$2\", .*O_DIRECTORY" "$1"; }

session "$tmp/b" 'BIG\nQ\n' "$tmp/b.trace"
found=$(grep -c '^Reading: ' "$tmp/b.trace.out")
[ "$found" -eq 99 ] || fail "the scan read $found QC files, wanted 99"
patch_reads=$(reads "$tmp/b.trace" "$tmp/b/c/QUAKE/big")
[ "$patch_reads" -eq 1 ] || fail "the patch directory of 2,000 files was read $patch_reads times for 99 names"

session "$tmp/b" 'BIG\nQ\n' "$tmp/none.trace"
session "$tmp/b" "BIG\n$(printf 'X\\n%.0s' {1..200})Q\n" "$tmp/passes.trace"
none=$(grep -c 'getdents64(' "$tmp/none.trace")
passes=$(grep -c 'getdents64(' "$tmp/passes.trace")
[ "$passes" -eq "$none" ] || fail "200 menu passes read directories: $passes directory reads against $none"

# A patch larger than any bound on what is kept: read once all the same,
# through the tool search, a rescan ("W") and "L".
session "$tmp/huge" 'BIG\nW\nBIG\nL\n\nQ\n' "$tmp/huge.trace"
found=$(grep -c '^Reading: ' "$tmp/huge.trace.out")
[ "$found" -eq 198 ] || fail "the two scans read $found QC files, wanted 2 x 99"
grep -q '^BIG' "$tmp/huge.trace.out" || fail "\"L\" did not list the patch BIG"
huge_reads=$(reads "$tmp/huge.trace" "$tmp/huge/c/QUAKE/big")
[ "$huge_reads" -eq 1 ] || fail "the patch directory of 120,000 files was read $huge_reads times in one session"

session "$tmp/a" 'mod00000\nL\n\nQ\n' "$tmp/a.trace"
listed=$(sed -n '/^The following are valid QuakeC Patches:/,/^Press <ENTER>/p' "$tmp/a.trace.out" | grep -vc '^The \|^Press')
[ "$listed" -eq 60 ] || fail "\"L\" listed $listed patches, the Quake directory holds 60"
again=$(grep 'O_DIRECTORY' "$tmp/a.trace" | grep -o "\"$tmp/a/c/QUAKE/[^\"]*\"" | sort | uniq -d | head -3)
[ -z "$again" ] || fail "\"L\" read these subdirectories more than once: $again"

finish directory_reads_test "a patch directory read once for 99 names and once in a whole session at 120,000 files, menu passes read nothing, \"L\" reads each patch once"
