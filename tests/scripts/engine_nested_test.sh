#!/usr/bin/env bash
# A real engine on the layout of most code bases today: the source in
# MYMOD\SRC, whose PROGS.SRC names ../progs.dat, so that the game directory
# is MYMOD. The author answers mymod at the patch prompt; "C" compiles through
# the compiler bridge and fteqcc, "T" runs darkplaces' dedicated server with
# -game MYMOD, and the patch's bprint shows on the server's console.
set -uo pipefail
test_name=engine_nested_test
source "$(dirname "${BASH_SOURCE[0]}")/engine_lib.sh" || exit 1

mkdir -p "$quake/MYMOD/maps"
cp -R "$source_dir/demo/hello" "$quake/MYMOD/SRC"
{
  # A comment and a blank line before the output line, as code bases have.
  printf '// the mod\r\n\r\n../progs.dat\r\n'
  tail -n +2 "$source_dir/demo/hello/PROGS.SRC"
} >"$quake/MYMOD/SRC/PROGS.SRC"
cp "$tmp/tiny.bsp" "$quake/MYMOD/maps/start.bsp"
play nested mymod
expect_ran nested MYMOD

finish engine_nested_test "MYMOD\\SRC compiled with \"C\" into MYMOD and ran with \"T\" as -game MYMOD in darkplaces-server"
