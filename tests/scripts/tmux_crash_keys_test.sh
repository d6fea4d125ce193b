#!/bin/bash
# After a game that ended on a QuakeC error, the game bridge keeps its line
# on a real terminal and waits for one key: E opens the editor at the
# error's file and line, each further E at the caller's, V shows the whole
# output of the engine in the pager, Enter goes back. With the real fteqcc
# and the real darkplaces-server, the bridge run in a pane.
source "$(dirname "${BASH_SOURCE[0]}")/tmux_lib.sh" || exit 1

source_dir=${TALMEX_SOURCE_DIR:?TALMEX_SOURCE_DIR is not set}
for tool in fteqcc darkplaces-server python3; do
  if ! PATH=/usr/games:$PATH command -v "$tool" >/dev/null; then
    echo "tmux_crash_keys_test: skipped, $tool is not installed (scripts/setup installs it)"
    exit 77
  fi
done
fteqcc=$(command -v fteqcc)
server=$(PATH=/usr/games:$PATH command -v darkplaces-server)
KEYS_LINE="E edit where the error happened, V view all output, Enter back to the menu"

# The crash patch in C:\QUAKE\CRASHDP\SRC, compiled there into
# CRASHDP\progs.dat; the sources in lower case, as the list names them.
quake=$WORK/c/QUAKE
src=$quake/CRASHDP/SRC
mkdir -p "$src" "$quake/CRASHDP/maps" "$quake/id1"
python3 "$source_dir/scripts/tiny_bsp.py" "$quake/CRASHDP/maps/start.bsp" || fail "tiny_bsp.py wrote no map"
cp "$source_dir/tests/fixtures/qc_crash/"{nq_defs.qc,crash.qc,world.qc} "$src/"
printf '../progs.dat\r\nnq_defs.qc\r\ncrash.qc\r\nworld.qc\r\n' >"$src/PROGS.SRC"
(cd "$src" && "$fteqcc" -srcfile PROGS.SRC >/dev/null 2>&1) || fail "fteqcc did not compile the crash patch"
cp "$TALMEX_TOOLS_DIR/QUAKE.EXE" "$quake/QUAKE.EXE"
src_real=$(cd "$src" && pwd -P)

# The server under its own name, on a port of its own, on loopback; a
# recording editor and pager.
bin=$WORK/bin
mkdir -p "$bin"
port=$(python3 -c 'import socket
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(("", 0))
print(s.getsockname()[1])')
printf '#!/bin/sh\nexec %q -port %s %s "$@" +set crash_kind "$CRASH_KIND"\n' \
  "$server" "$port" '+set net_address 127.0.0.1 +set net_address_ipv6 ::1' >"$bin/darkplaces-server"
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"$EDITS"\n' >"$bin/vi"
printf '#!/bin/sh\ncat "$1" >%q\n' "$WORK/paged" >"$bin/rec-pager"
chmod +x "$bin/darkplaces-server" "$bin/vi" "$bin/rec-pager"

# play NAME KIND: the game bridge in a pane of its own, the server's error
# the one crash_kind KIND chooses; the editor's calls in $WORK/NAME.edits.
play() {
  CASE=$WORK/case-$1
  TARGET=$1
  mkdir -p "$CASE"
  {
    printf 'cd %q || exit 99\n' "$quake"
    printf 'env -i TERM="$TERM" TZ=UTC LC_ALL=C.UTF-8 HOME=%q PATH=%q TALMEX_DRIVES=%q TALMEX_ENGINE=%q ' \
      "$WORK" "$bin:/usr/bin:/bin" "C=$WORK/c" "$bin/darkplaces-server"
    printf 'CRASH_KIND=%s EDITS=%q VISUAL=vi PAGER=rec-pager ./QUAKE.EXE -game crashdp\n' "$2" "$WORK/$1.edits"
    printf 'echo $? >%q\n' "$CASE/rc"
    echo 'exec sleep 3600'
  } >"$CASE/run.sh"
  tmx new-session -d -s "$1" -x 80 -y 25 "bash $(printf %q "$CASE/run.sh")" || fail "tmux new-session"
  tmx set -g status off >/dev/null
}

play game 1

said="QUAKE.EXE: QuakeC error in CRASH.QC line 16, in crash_nullcall: NULL function in"
wait_for_row "$KEYS_LINE"
expect_eq "the last rows after the game" "$(last_rows 4)" "QUAKE.EXE: darkplaces-server ended with exit status 1.
$said
server
$KEYS_LINE"
[ -e "$CASE/rc" ] && fail "the bridge did not wait after the error"

# E, E, E, E: the error's place, its callers, then the error's place again.
for key in e e e e; do keys "$key"; done
wait_for_lines "$WORK/game.edits" 4
edits=$(sed "s|$src_real/|SRC/|; s|$src/|SRC/|" "$WORK/game.edits")
expect_eq "the editor's calls" "$edits" "+16 SRC/crash.qc
+56 SRC/crash.qc
+13 SRC/world.qc
+16 SRC/crash.qc"
keys x
keys v
wait_for_file "$WORK/paged"
grep -qxF 'QuakeC crash report for server:' "$WORK/paged" ||
  fail "the pager was not shown the engine's output: $(head -c 2000 "$WORK/paged")"
[ -e "$CASE/rc" ] && fail "the bridge ended before Enter"
hexkeys 0d
wait_for_file "$CASE/rc"
expect_eq "the bridge's exit status" "$(cat "$CASE/rc")" 1
[ "$(wc -l <"$WORK/game.edits")" -eq 4 ] || fail "x or V started the editor: $(cat "$WORK/game.edits")"
# A stack overflow's thousand frames of one recursion are one place: the
# second E goes to the function that started it.
play overflow 5
wait_for_row "$KEYS_LINE"
keys e
keys e
wait_for_lines "$WORK/overflow.edits" 2
edits=$(sed "s|$src_real/|SRC/|; s|$src/|SRC/|" "$WORK/overflow.edits")
expect_eq "the editor's calls after a stack overflow" "$edits" "+42 SRC/crash.qc
+64 SRC/crash.qc"
hexkeys 0d
wait_for_file "$CASE/rc"

echo "tmux_crash_keys_test: E at the error and its callers (a recursion's once), V and Enter after \
darkplaces-server's QuakeC error"
