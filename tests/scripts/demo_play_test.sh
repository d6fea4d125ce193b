#!/usr/bin/env bash
# The demo plays: scripts/demo prepares its Quake directory with a map of
# the project's own, then starts the shell there as a user does; "hello",
# "C" and "T" run the patch through the game bridge in darkplaces' dedicated
# server, which loads the demo's map and runs the patch's worldspawn. cmake
# is a stand-in (the shell under test is already built).
set -uo pipefail
test_name=demo_play_test
source "$(dirname "${BASH_SOURCE[0]}")/engine_lib.sh" || exit 1

build=$tmp/build
mkdir -p "$build/tools" "$tmp/bin"
cp "$binary" "$build/talmex"
cp "${TALMEX_TOOLS_DIR:?}"/* "$build/tools/"
printf '#!/bin/sh\nexit 0\n' >"$tmp/bin/cmake"
chmod +x "$tmp/bin/cmake"
path=$tmp/bin:$(dirname "$fteqcc"):/usr/bin:/bin
demo() {
  env -i PATH="$path" HOME="$tmp/home" TZ=UTC LC_ALL=C.UTF-8 BUILD_DIR="$build" TALMEX_ENGINE="$engine" \
    ENGINE_LOG="$tmp/demo.log" ENGINE_PORT="$(free_port)" ENGINE_WANT="$want" bash "$source_dir/scripts/demo" "$@"
}

prepared=$(demo --prepare 2>&1) || fail "scripts/demo --prepare failed: $prepared"
quake=$build/demo/QUAKE
map=$quake/id1/maps/start.bsp
[ -s "$map" ] || fail "the demo's Quake directory has no id1/maps/start.bsp: $(ls -R "$quake" 2>&1)"
cmp -s "$map" "$tmp/tiny.bsp" || fail "the demo's map is not the one scripts/tiny_bsp.py makes"
[ ! -e "$quake/HELLO/progs.dat" ] || fail "the prepared HELLO holds a progs.dat already"

# The session, as the user types it: the patch, "C", "T", "Q".
mkfifo "$tmp/keys"
(cd "$tmp" && demo <"$tmp/keys" >"$tmp/demo.screen" 2>&1) &
shell=$!
exec 3>"$tmp/keys"
printf 'hello\n' >&3
if shown demo 1 && printf 'C\n' >&3 && shown demo 2 && printf 'T\n' >&3; then
  shown demo 3 || fail "the menu did not come back after \"T\":
$(last_lines demo)"
else
  fail "the menu did not come back after \"hello\" and \"C\":
$(last_lines demo)"
fi
printf 'Q\n' >&3
exec 3>&-
ended "$shell"

[ -s "$quake/HELLO/progs.dat" ] || fail "\"C\" wrote no HELLO/progs.dat: $(ls "$quake/HELLO")"
args=$(cat "$tmp/demo.log.args" 2>/dev/null)
expected=$(printf '%s\n' -basedir "$(cd "$quake" && pwd -P)" -game HELLO)
[ "$args" = "$expected" ] || fail "the engine was given:
$args
--- wanted:
$expected"
grep -qF 'no map file named' "$tmp/demo.log" && fail "the server found no map:
$(cat "$tmp/demo.log")"
grep -qxF -- "$want" "$tmp/demo.log" 2>/dev/null || fail "the server's console did not show \"$want\", so the map did not load:
$(cat "$tmp/demo.log" 2>/dev/null)"

finish demo_play_test "scripts/demo's HELLO compiled with \"C\" and ran with \"T\" in darkplaces-server on the demo's own map"
