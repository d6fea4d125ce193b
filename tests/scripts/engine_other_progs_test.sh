#!/usr/bin/env bash
# A real engine on a repository of several packs below one game directory,
# REREL, which already holds an older build of another pack in its
# PROGS.DAT: "T" on a pack whose output goes elsewhere (../qsrc/ctf) must
# not start the engine, which with -game rerel would run that older build;
# "T" on the pack whose output is REREL's own PROGS.DAT runs the new one.
set -uo pipefail
test_name=engine_other_progs_test
source "$(dirname "${BASH_SOURCE[0]}")/engine_lib.sh" || exit 1

older="The older pack is running."
pack() {
  cp -R "$source_dir/demo/hello" "$quake/REREL/$1"
  {
    printf '%s\r\n' "$2"
    tail -n +2 "$source_dir/demo/hello/PROGS.SRC"
  } >"$quake/REREL/$1/PROGS.SRC"
}
mkdir -p "$quake/REREL/maps"
cp "$tmp/tiny.bsp" "$quake/REREL/maps/start.bsp"
pack quakec ../progs.dat
pack quakec_ctf ../qsrc/ctf/progs.dat
mkdir -p "$quake/REREL/qsrc/ctf"
# The older build in REREL itself, whose bprint says so.
mkdir "$tmp/old"
cp "$source_dir/demo/hello/"* "$tmp/old/"
sed -i "s/The hello patch is running\./$older/" "$tmp/old/world.qc"
(cd "$tmp/old" && "$fteqcc" -srcfile PROGS.SRC >/dev/null 2>&1) || fail "the older pack did not compile"
cp "$tmp/old/progs.dat" "$quake/REREL/progs.dat"

play ctf 'rerel\quakec_ctf'
[ -s "$quake/REREL/qsrc/ctf/progs.dat" ] || fail "ctf: \"C\" wrote no REREL/qsrc/ctf/progs.dat:
$(last_lines ctf)"
line="No game loads C:\\QUAKE\\REREL\\QSRC\\CTF\\PROGS.DAT: -game rerel loads C:\\QUAKE\\REREL\\PROGS.DAT. \
Make PROGS.SRC write ..\\progs.dat, or copy the file there."
# Its rows put back together: one that ends in a backslash goes on that
# path, any other after the blank its break took.
said=$(tr -d '\r' <"$tmp/ctf.screen" | awk '/^No game loads/ { on = 1 } on && /^Press <ENTER>/ { exit }
  on { out = out == "" ? $0 : out ~ /\\$/ ? out $0 : out " " $0 } END { print out }')
[ "$said" = "$line" ] || fail "ctf: \"T\" did not say \"$line\":
$(last_lines ctf)"
[ ! -e "$tmp/ctf.log.args" ] || fail "ctf: \"T\" started the engine with: $(cat "$tmp/ctf.log.args")"
! grep -qF -- "$older" "$tmp/ctf.log" 2>/dev/null || fail "ctf: the engine ran the older pack"
cmp -s "$tmp/old/progs.dat" "$quake/REREL/progs.dat" || fail "ctf: REREL/progs.dat is no longer the older build"

# The pack whose output is REREL's own PROGS.DAT: the new build runs.
play main 'rerel\quakec'
expect_ran main REREL
! grep -qF -- "$older" "$tmp/main.log" 2>/dev/null || fail "main: the engine ran the older pack"

finish engine_other_progs_test "an output outside REREL's PROGS.DAT started no engine on the older build there; \
REREL's own PROGS.DAT, compiled with \"C\", ran with \"T\" in darkplaces-server"
