#!/usr/bin/env bash
# A real engine on the client's progs: a patch folder MYMOD\CLIENT whose
# PROGS.SRC writes ../csprogs.dat beside the server's progs.dat of MYMOD.
# After "C" the status line names CSPROGS.DAT, and "T" runs -game mymod,
# where darkplaces-server loads the csprogs.dat just compiled.
set -uo pipefail
test_name=engine_client_progs_test
source "$(dirname "${BASH_SOURCE[0]}")/engine_lib.sh" || exit 1

# The server says which client progs it loads only when asked for its
# developer lines.
printf '#!/bin/sh\nexec %q "$@" +developer 1\n' "$server" >"$tmp/developer-server"
chmod +x "$tmp/developer-server"
server_wrapper "$engine" "$tmp/developer-server"
want='server detected csqc progs file "csprogs.dat"'

game=$quake/MYMOD
mkdir -p "$game/maps"
cp "$tmp/tiny.bsp" "$game/maps/start.bsp"
# The server's own progs, built once beside the sources.
mkdir "$tmp/server"
cp "$source_dir/demo/hello/"* "$tmp/server/"
(cd "$tmp/server" && "$fteqcc" -srcfile PROGS.SRC >/dev/null 2>&1) || fail "the server's progs did not compile"
cp "$tmp/server/progs.dat" "$game/progs.dat"
# The client's code: QuakeC of its own, written to the top of MYMOD.
cp -R "$source_dir/demo/hello" "$game/CLIENT"
{
  printf '../csprogs.dat\r\n'
  tail -n +2 "$source_dir/demo/hello/PROGS.SRC"
} >"$game/CLIENT/PROGS.SRC"
printf '\nfloat client_only_constant = 7;\n' >>"$game/CLIENT/world.qc"

play client 'mymod\client'
[ -s "$game/csprogs.dat" ] || fail "client: \"C\" wrote no MYMOD/csprogs.dat:
$(last_lines client)"
size=$(stat -c %s "$game/csprogs.dat")
grep -qaF -- "CSPROGS.DAT ($size bytes) last modified on " "$tmp/client.screen" ||
  fail "client: the status line does not name CSPROGS.DAT of $size bytes:
$(last_lines client)"
grep -aoF -- 'Enter choice: ' "$tmp/client.screen" | wc -l | grep -qx 3 ||
  fail "client: the menu did not come back after each of \"C\" and \"T\":
$(last_lines client)"
args=$(cat "$tmp/client.log.args" 2>/dev/null)
# The game bridge names the game directory as the host spells it.
expected=$(printf '%s\n' -basedir "$quake_real" -game MYMOD)
[ "$args" = "$expected" ] || fail "client: the engine was given:
$args
--- wanted:
$expected"
grep -qF -- "$want with size $size " "$tmp/client.log" 2>/dev/null ||
  fail "client: the server did not load the csprogs.dat of $size bytes:
$(cat "$tmp/client.log" 2>/dev/null)"
grep -qxF -- "The hello patch is running." "$tmp/client.log" || fail "client: the server's own progs did not run"

finish engine_client_progs_test "MYMOD\\CLIENT's ../csprogs.dat, compiled with \"C\", named on the status line and \
loaded by darkplaces-server with \"T\" beside MYMOD's progs.dat"
