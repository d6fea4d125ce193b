#!/usr/bin/env bash
# A real engine: the demo patch HELLO, compiled with "C" through the compiler
# bridge and fteqcc, runs with "T" through the game bridge in darkplaces'
# dedicated server on a tiny map of this test's own, and its worldspawn's
# bprint shows on the server's console.
set -uo pipefail
test_name=engine_test
source "$(dirname "${BASH_SOURCE[0]}")/engine_lib.sh" || exit 1

# The loader, through the same bridge and wrapper: the broken map is refused.
mkdir -p "$quake/PROBE/maps"
cp "$tmp/broken.bsp" "$quake/PROBE/maps/start.bsp"
cp "$source_dir/demo/hello/"* "$quake/PROBE/"
(cd "$quake/PROBE" && "$fteqcc" -srcfile PROGS.SRC >/dev/null 2>&1) || fail "the probe patch did not compile"
(cd "$quake" && env -i PATH=/usr/bin:/bin HOME="$tmp/home" TALMEX_ENGINE="$engine" ENGINE_LOG="$tmp/probe.log" \
  ENGINE_PORT="$(free_port)" ENGINE_WANT="$want" ./QUAKE.EXE -game probe </dev/null >/dev/null 2>&1)
grep -q 'edges but no vertexes' "$tmp/probe.log" || fail "the map with edges and no vertexes was not refused:
$(cat "$tmp/probe.log")"
! grep -qF -- "$want" "$tmp/probe.log" || fail "a refused map ran the patch"
rm -rf "$quake/PROBE"

# The layout of the game's own patches: PROGS.SRC in HELLO, progs.dat first.
cp -R "$source_dir/demo/hello" "$quake/HELLO"
mkdir "$quake/HELLO/maps"
cp "$tmp/tiny.bsp" "$quake/HELLO/maps/start.bsp"
play flat hello
expect_ran flat HELLO

finish engine_test "the hello patch compiled with \"C\" and ran with \"T\" in darkplaces-server; a broken map was refused"
