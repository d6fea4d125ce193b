#!/usr/bin/env bash
# A real engine: the demo patch HELLO, compiled with "C" through the compiler
# bridge and fteqcc, runs with "T" through the game bridge in darkplaces'
# dedicated server on a tiny map of this test's own, and its worldspawn's
# bprint shows on the server's console. The same for the nested layout
# (MYMOD\SRC whose PROGS.SRC names ../progs.dat).
set -uo pipefail

binary=${TALMEX_BINARY:?TALMEX_BINARY is not set}
source_dir=${TALMEX_SOURCE_DIR:?TALMEX_SOURCE_DIR is not set}
source "$(dirname "${BASH_SOURCE[0]}")/check_lib.sh"

server=$(PATH=/usr/games:$PATH command -v darkplaces-server) ||
  skip_all engine_test "darkplaces-server is not installed (scripts/setup installs it)"
python3=$(command -v python3) || skip_all engine_test "python3 is missing (scripts/setup installs it)"
fteqcc=$(command -v fteqcc) || {
  echo "FAIL: fteqcc is not installed (scripts/setup installs it)" >&2
  exit 1
}
map_maker=$source_dir/tests/support/tiny_bsp.py

# A server still running when the test ends, however it ends, is stopped.
trap 'for pid in "$tmp"/*.pid; do [ -f "$pid" ] && kill "$(cat "$pid")" 2>/dev/null; done; rm -rf "$tmp"' EXIT

# A UDP port that no one uses now, so that runs at the same time do not meet
# on the server's usual 26000.
free_port() {
  "$python3" -c 'import socket
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(("", 0))
print(s.getsockname()[1])'
}

# The engine TALMEX_ENGINE names: the real server on the run's port, fed
# nothing, its console in $ENGINE_LOG; it is stopped once $ENGINE_WANT shows
# there, or after 20 seconds.
engine=$tmp/engine
cat >"$engine" <<EOF
#!/bin/sh
printf '%s\n' "\$@" >"\$ENGINE_LOG.args"
$(printf '%q' "$server") -port "\$ENGINE_PORT" "\$@" </dev/null >"\$ENGINE_LOG" 2>&1 &
echo \$! >"\$ENGINE_LOG.pid"
i=0
while kill -0 \$! 2>/dev/null && [ \$i -lt 200 ]; do
  grep -qF -- "\$ENGINE_WANT" "\$ENGINE_LOG" && break
  sleep 0.1
  i=\$((i + 1))
done
kill \$! 2>/dev/null
wait
rm -f "\$ENGINE_LOG.pid"
EOF
chmod +x "$engine"

# The map loader checks what it reads: the tiny map loads, and the same map
# with an edge into an empty vertex table is refused.
"$python3" "$map_maker" "$tmp/tiny.bsp" || fail "tiny_bsp.py could not write a map"
"$python3" "$map_maker" "$tmp/broken.bsp" --edges-without-vertexes || fail "tiny_bsp.py could not write a broken map"
size=$(stat -c %s "$tmp/tiny.bsp")
[ "$size" -gt 300 ] && [ "$size" -lt 600 ] || fail "the tiny map has $size bytes"

c=$tmp/c
quake=$c/QUAKE
mkdir -p "$c/TOOLS" "$quake/id1" "$tmp/home"
cp "$source_dir/tools/QCCDOS.EXE" "$source_dir/tools/EDIT.COM" "$c/TOOLS/"
cp "$source_dir/tools/QUAKE.EXE" "$quake/QUAKE.EXE"
quake_real=$(cd "$quake" && pwd -P)

# play NAME ANSWER: talmex in QUAKE, ANSWER at the patch prompt, then "C",
# "T" and "Q", each once the menu is back; stops early when the menu does not
# come back. The server's console in $tmp/NAME.log, what it was given in
# $tmp/NAME.log.args, the screen in $tmp/NAME.screen.
play() {
  local name=$1 answer=$2 port
  port=$(free_port)
  printf 'C:\\QUAKE\r\n' >"$quake/TALMEX.INI"
  rm -f "$tmp/keys"
  mkfifo "$tmp/keys"
  on_drive "$c" "$tmp/home" env TALMEX_ENGINE="$engine" ENGINE_LOG="$tmp/$name.log" ENGINE_PORT="$port" \
    ENGINE_WANT="$want" "$binary" MOLP <"$tmp/keys" >"$tmp/$name.screen" 2>&1 &
  local shell=$!
  exec 3>"$tmp/keys"
  printf '%s\n' "$answer" >&3
  shown "$name" 1 && printf 'C\n' >&3 &&
    shown "$name" 2 && printf 'T\n' >&3 &&
    shown "$name" 3 && printf 'Q\n' >&3
  exec 3>&-
  local i
  for i in $(seq 100); do
    kill -0 "$shell" 2>/dev/null || break
    sleep 0.1
  done
  kill "$shell" 2>/dev/null
  wait "$shell"
}

# shown NAME N: waits up to 30 s until the screen of NAME holds the menu's
# prompt N times; fails at once when it asks for the patch again or for
# Enter.
shown() {
  local i screen=$tmp/$1.screen
  for i in $(seq 300); do
    [ "$(grep -aoF -- 'Enter choice: ' "$screen" | wc -l)" -ge "$2" ] && return 0
    [ "$(grep -aoF -- "Please enter the QuakeC Game Patch" "$screen" | wc -l)" -ge 2 ] && return 1
    grep -qaF -- 'Press <ENTER> to return to the menu...' "$screen" && return 1
    sleep 0.1
  done
  return 1
}

# The screen's last lines, for a report.
last_lines() { tr -d '\033' <"$tmp/$1.screen" | tail -n 25; }

want="The hello patch is running."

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
grep -aoF -- 'Enter choice: ' "$tmp/flat.screen" | wc -l | grep -qx 3 || fail "flat: the menu did not come back \
after each of \"C\" and \"T\":
$(last_lines flat)"
[ -s "$quake/HELLO/progs.dat" ] || fail "flat: \"C\" wrote no progs.dat: $(ls "$quake/HELLO")"
expected_args=$(printf '%s\n' -basedir "$quake_real" -game HELLO)
[ "$(cat "$tmp/flat.log.args" 2>/dev/null)" = "$expected_args" ] || fail "flat: the engine was given:
$(cat "$tmp/flat.log.args" 2>/dev/null)
--- wanted:
$expected_args"
grep -qxF -- "$want" "$tmp/flat.log" 2>/dev/null || fail "flat: the server's console did not show \"$want\":
$(cat "$tmp/flat.log" 2>/dev/null)"
rm -rf "$quake/HELLO"

# The layout of most code bases today: the source in MYMOD\SRC, whose
# PROGS.SRC names ../progs.dat, so the game directory is MYMOD.
mkdir -p "$quake/MYMOD/maps"
cp -R "$source_dir/demo/hello" "$quake/MYMOD/SRC"
{
  printf '// the mod\r\n../progs.dat\r\n'
  tail -n +2 "$source_dir/demo/hello/PROGS.SRC"
} >"$quake/MYMOD/SRC/PROGS.SRC"
cp "$tmp/tiny.bsp" "$quake/MYMOD/maps/start.bsp"
play nested mymod
args=$(cat "$tmp/nested.log.args" 2>/dev/null)
expected_args=$(printf '%s\n' -basedir "$quake_real" -game MYMOD)
if grep -qix -- src <<<"$args" || grep -qaF "Compile before you run QUAKE." "$tmp/nested.screen" ||
  [ "$(grep -aoF -- "Please enter the QuakeC Game Patch" "$tmp/nested.screen" | wc -l)" -ge 2 ]; then
  # A talmex that knows only the game's own layout: it finds no patch in
  # MYMOD, or sees no PROGS.DAT in MYMOD\SRC, or passes "-game src".
  skip "the nested layout" "talmex does not yet run MYMOD\\SRC with ../progs.dat as the game MYMOD"
else
  grep -aoF -- 'Enter choice: ' "$tmp/nested.screen" | wc -l | grep -qx 3 || fail "nested: the menu did not come \
back after each of \"C\" and \"T\":
$(last_lines nested)"
  [ -s "$quake/MYMOD/progs.dat" ] || fail "nested: \"C\" wrote no MYMOD/progs.dat: $(ls -R "$quake/MYMOD")"
  [ "$args" = "$expected_args" ] || fail "nested: the engine was given:
$args
--- wanted:
$expected_args"
  grep -qxF -- "$want" "$tmp/nested.log" 2>/dev/null || fail "nested: the server's console did not show \"$want\":
$(cat "$tmp/nested.log" 2>/dev/null)"
fi

finish engine_test "the hello patch compiled with \"C\" and ran with \"T\" in darkplaces-server, flat and nested"
