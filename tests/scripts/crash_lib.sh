# Shared by the engine_crash_*_test.sh scripts: the crash patch of
# tests/fixtures/qc_crash compiled by the real fteqcc into a game directory
# of C:\QUAKE, and runs of the real game bridge on it with the real server,
# which ends on the QuakeC error that crash_kind chooses. Sourced after
# engine_lib.sh, not run.

# crash_patch GAME DEFS OUTPUT [FTEQCC OPTION...]: the patch in QUAKE/GAME/SRC,
# its list naming ../OUTPUT, compiled there; a map in GAME/maps.
crash_patch() {
  local game=$1 defs=$2 output=$3 src=$quake/$1/SRC
  shift 3
  mkdir -p "$src" "$quake/$game/maps"
  cp "$tmp/tiny.bsp" "$quake/$game/maps/start.bsp"
  cp "$source_dir/tests/fixtures/qc_crash/"{"$defs",crash.qc,world.qc} "$src/"
  printf '../%s\r\n%s\r\ncrash.qc\r\nworld.qc\r\n' "$output" "$defs" >"$src/PROGS.SRC"
  (cd "$src" && "$fteqcc" "$@" -srcfile PROGS.SRC >"$tmp/$game.qcc" 2>&1) ||
    fail "fteqcc did not compile the crash patch in $game: $(cat "$tmp/$game.qcc")"
}

# A wrapper under the server's own name that TALMEX_ENGINE names: the real
# server in the foreground, so that its output and its end are the bridge's
# to see, on the run's port (loopback only where the server can bind so),
# with crash_kind $CRASH_KIND; its arguments in $ENGINE_ARGS, its process
# in $ENGINE_ARGS.pid (which engine_lib.sh stops at the end).
mkdir -p "$tmp/bin"
crash_engine=$tmp/bin/$server_name
{
  echo '#!/bin/sh'
  echo 'printf "%s\n" "$@" >"$ENGINE_ARGS"'
  echo 'echo $$ >"$ENGINE_ARGS.pid"'
  printf 'exec %q -port "$ENGINE_PORT" %s "$@" +set crash_kind "$CRASH_KIND"\n' "$server" "${loopback:-}"
} >"$crash_engine"
chmod +x "$crash_engine"

# crash_run NAME GAME KIND [WORD...]: QUAKE.EXE -game GAME [WORD...] in
# C:\QUAKE with no terminal; the engine's output (which the bridge passes
# on) in $tmp/NAME.out, the bridge's own lines in $tmp/NAME.err, the
# server's arguments in $tmp/NAME.args, the exit status in $tmp/NAME.rc.
crash_run() {
  local name=$1 game=$2 kind=$3
  shift 3
  on_drive "$c" "$tmp/home" env TALMEX_ENGINE="$crash_engine" ENGINE_ARGS="$tmp/$name.args" \
    ENGINE_PORT="$(free_port)" CRASH_KIND="$kind" timeout 60 ./QUAKE.EXE -game "$game" "$@" \
    </dev/null >"$tmp/$name.out" 2>"$tmp/$name.err"
  echo $? >"$tmp/$name.rc"
}

# expect_said NAME LINE...: the bridge said just these lines after its word
# on the console server it starts.
expect_said() {
  local name=$1 got wanted
  shift
  got=$(cat "$tmp/$name.err")
  wanted=$(printf '%s\n' "QUAKE.EXE: $server_name is a console server, with no picture of the game: type quit and \
Enter to leave it." "$@")
  [ "$got" = "$wanted" ] || fail "$name: the bridge said:
$got
--- wanted:
$wanted
--- the engine's last lines:
$(tail -n 12 "$tmp/$name.out")"
}
