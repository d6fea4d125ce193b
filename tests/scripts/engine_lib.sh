# Shared by the engine_*_test.sh scripts: a Quake directory on drive C: with
# the bridges, darkplaces' dedicated server (or $server_name) behind a
# wrapper that TALMEX_ENGINE names, tiny maps, and a run of talmex that
# compiles and tests a patch. Sourced, not run; $test_name names the test.

binary=${TALMEX_BINARY:?TALMEX_BINARY is not set}
source_dir=${TALMEX_SOURCE_DIR:?TALMEX_SOURCE_DIR is not set}
source "$(dirname "${BASH_SOURCE[0]}")/check_lib.sh" || exit 1

# The real server, darkplaces' unless the test names another in $server_name.
server_name=${server_name:-darkplaces-server}
server=$(PATH=/usr/games:$PATH command -v "$server_name") ||
  skip_all "$test_name" "$server_name is not installed (scripts/setup installs it)"
python3=$(command -v python3) || skip_all "$test_name" "python3 is missing (scripts/setup installs it)"
fteqcc=$(command -v fteqcc) || skip_all "$test_name" "fteqcc is not installed (scripts/setup installs it)"
map_maker=$source_dir/scripts/tiny_bsp.py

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

# server_wrapper FILE SERVER: FILE runs the real SERVER on the run's port,
# fed nothing, its console in $ENGINE_LOG; it is stopped once $ENGINE_WANT
# shows there, or after 20 seconds.
server_wrapper() {
  cat >"$1" <<EOF
#!/bin/sh
printf '%s\n' "\$@" >"\$ENGINE_LOG.args"
$(printf '%q' "$2") -port "\$ENGINE_PORT" "\$@" </dev/null >"\$ENGINE_LOG" 2>&1 &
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
  chmod +x "$1"
}

# The engine TALMEX_ENGINE names in play: the server; a test that wants the
# game bridge to choose empties $engine_setting.
engine=$tmp/engine
server_wrapper "$engine" "$server"
engine_setting=$engine

# The map loader checks what it reads: the tiny map loads, and the same map
# with an edge into an empty vertex table is refused.
"$python3" "$map_maker" "$tmp/tiny.bsp" || fail "tiny_bsp.py could not write a map"
"$python3" "$map_maker" "$tmp/broken.bsp" --edges-without-vertexes || fail "tiny_bsp.py could not write a broken map"
size=$(stat -c %s "$tmp/tiny.bsp")
[ "$size" -gt 300 ] && [ "$size" -lt 600 ] || fail "the tiny map has $size bytes"

c=$tmp/c
quake=$c/QUAKE
mkdir -p "$c/TOOLS" "$quake/id1" "$tmp/home"
cp "$TALMEX_TOOLS_DIR/QCCDOS.EXE" "$TALMEX_TOOLS_DIR/EDIT.COM" "$c/TOOLS/"
cp "$TALMEX_TOOLS_DIR/QUAKE.EXE" "$quake/QUAKE.EXE"
quake_real=$(cd "$quake" && pwd -P)

# play NAME ANSWER: talmex in QUAKE, ANSWER at the patch prompt, then "C"
# (and "Y" when it asks to overwrite), "T" (and Enter when the shell asks for
# it instead of starting the game) and "Q", each once the menu is back; stops
# early when the menu does not come back. The server's console in
# $tmp/NAME.log, what it was given in $tmp/NAME.log.args, the screen in
# $tmp/NAME.screen.
play() {
  local name=$1 answer=$2 port
  port=$(free_port)
  printf 'C:\\QUAKE\r\n' >"$quake/TALMEX.INI"
  rm -f "$tmp/keys"
  mkfifo "$tmp/keys"
  on_drive "$c" "$tmp/home" env TALMEX_ENGINE="$engine_setting" ENGINE_LOG="$tmp/$name.log" ENGINE_PORT="$port" \
    ENGINE_WANT="$want" "$binary" MOLP <"$tmp/keys" >"$tmp/$name.screen" 2>&1 &
  local shell=$!
  exec 3>"$tmp/keys"
  printf '%s\n' "$answer" >&3
  if shown "$name" 1 && printf 'C\n' >&3; then
    appears "$name" 'Overwrite(Y/N)? ' 'Running QuakeC Compilier...' && printf 'Y\n' >&3
    if shown "$name" 2 && printf 'T\n' >&3; then
      if ! shown "$name" 3; then
        appears "$name" 'Press <ENTER> to return to the menu...' && printf '\n' >&3 && menus "$name" 3
      fi && printf 'Q\n' >&3
    fi
  fi
  exec 3>&-
  ended "$shell"
}

# ended PID: waits up to 10 s for the shell PID to end after its last key,
# then stops it.
ended() {
  local i
  for i in $(seq 100); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.1
  done
  kill "$1" 2>/dev/null
  wait "$1"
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

# menus NAME N: waits up to 30 s until the screen of NAME holds the menu's
# prompt N times.
menus() {
  local i
  for i in $(seq 300); do
    [ "$(grep -aoF -- 'Enter choice: ' "$tmp/$1.screen" | wc -l)" -ge "$2" ] && return 0
    sleep 0.1
  done
  return 1
}

# appears NAME TEXT [OTHER]: waits up to 30 s until the screen of NAME shows
# TEXT (true) or OTHER (false).
appears() {
  local i
  for i in $(seq 300); do
    grep -qaF -- "$2" "$tmp/$1.screen" && return 0
    [ -n "${3:-}" ] && grep -qaF -- "$3" "$tmp/$1.screen" && return 1
    sleep 0.1
  done
  return 1
}

# The screen's last lines, for a report.
last_lines() { tr -d '\033' <"$tmp/$1.screen" | tail -n 25; }

want="The hello patch is running."

# expect_ran NAME GAME: the run NAME came back to the menu after "C" and "T",
# wrote GAME/progs.dat, gave the engine -game GAME, and the patch's bprint
# showed on the server's console.
expect_ran() {
  local name=$1 game=$2 expected args
  grep -aoF -- 'Enter choice: ' "$tmp/$name.screen" | wc -l | grep -qx 3 || fail "$name: the menu did not come \
back after each of \"C\" and \"T\":
$(last_lines "$name")"
  [ -s "$quake/$game/progs.dat" ] || fail "$name: \"C\" wrote no $game/progs.dat: $(ls -R "$quake/$game")"
  args=$(cat "$tmp/$name.log.args" 2>/dev/null)
  expected=$(printf '%s\n' -basedir "$quake_real" -game "$game")
  [ "$args" = "$expected" ] || fail "$name: the engine was given:
$args
--- wanted:
$expected"
  grep -qxF -- "$want" "$tmp/$name.log" 2>/dev/null || fail "$name: the server's console did not show \"$want\":
$(cat "$tmp/$name.log" 2>/dev/null)"
}
