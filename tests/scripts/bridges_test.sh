#!/usr/bin/env bash
# The bridges in tools/ pick the right host program, hand it the arguments in
# the right directory, and say what is missing when there is nothing to run.
set -uo pipefail

tools=${TALMEX_SOURCE_DIR:?TALMEX_SOURCE_DIR is not set}/tools
timeout=$(command -v timeout) || { echo "FAIL: timeout(1) is missing" >&2; exit 1; }
source "$(dirname "${BASH_SOURCE[0]}")/check_lib.sh"

# The utilities the bridges use, and nothing else of the host, so that the
# real fteqcc or editor never gets in the way.
sys=$tmp/sys
mkdir "$sys"
for tool in sh basename dirname readlink head grep tr cat; do
  ln -s "$(command -v "$tool")" "$sys/$tool"
done

# A fake program writes its name, working directory and arguments to $FAKE_LOG.
make_fake() {
  mkdir -p "$(dirname "$1")"
  cat >"$1" <<'EOF'
#!/bin/sh
{
  printf 'prog=%s\n' "${0##*/}"
  printf 'cwd=%s\n' "$(pwd -P)"
  for arg in "$@"; do printf 'arg=%s\n' "$arg"; done
} >"$FAKE_LOG"
exit "${FAKE_STATUS:-0}"
EOF
  chmod +x "$1"
}

# run DIR PATH COMMAND...: runs COMMAND in DIR with that PATH and no terminal;
# sets $status, $output (stdout and stderr) and $record (what a fake wrote).
run() {
  local dir=$1 path=$2
  shift 2
  rm -f "$tmp/log"
  output=$(cd "$dir" && FAKE_LOG=$tmp/log PATH=$path "$timeout" 10 "$@" 2>&1 </dev/null)
  status=$?
  record=$(cat "$tmp/log" 2>/dev/null)
}

expect_record() {
  local what=$1 want=$2
  if [ "$record" != "$want" ]; then
    fail "$what: the program started was
--- got:
$record
--- wanted:
$want
--- output:
$output"
  fi
}

# A bridge's own failure: not success, and not the time-out of a loop.
expect_own_failure() {
  local what=$1
  if [ "$status" -eq 0 ] || [ "$status" -eq 124 ]; then
    fail "$what: exit status $status, wanted a failure of its own; output: $output"
  fi
}

expect_status() {
  local what=$1 want=$2
  [ "$status" -eq "$want" ] || fail "$what: exit status $status, wanted $want; output: $output"
}

patch=$tmp/patch
mkdir "$patch"
patch_real=$(cd "$patch" && pwd -P)

# --- QCCDOS.EXE: which compiler, in which directory, with what.
make_fake "$tmp/all/fteqcc"
make_fake "$tmp/all/gmqcc"
make_fake "$tmp/all/qcc"
make_fake "$tmp/gm/gmqcc"
make_fake "$tmp/gm/qcc"
make_fake "$tmp/q/qcc"

# PATH, the compiler wanted: the names in their order of preference come
# before the order of PATH.
while read -r path want; do
  run "$patch" "$tools:$path:$sys" "$tools/QCCDOS.EXE" -Wall 'two words'
  expect_status "QCCDOS.EXE with PATH $path" 0
  expect_record "QCCDOS.EXE with PATH $path" "prog=$want
cwd=$patch_real
arg=-Wall
arg=two words"
done <<EOF
$tmp/all fteqcc
$tmp/gm gmqcc
$tmp/q qcc
$tmp/q:$tmp/gm gmqcc
EOF

# The compiler's exit status comes back; with no terminal nothing waits.
FAKE_STATUS=3 run "$patch" "$tmp/all:$sys" "$tools/QCCDOS.EXE"
expect_status "QCCDOS.EXE after a failed compile" 3
case $output in *"Press Enter"*) fail "QCCDOS.EXE waits for Enter without a terminal: $output" ;; esac

# fteqcc opens only a lower-case progs.src; a DOS patch's PROGS.SRC is named to it.
printf 'progs.dat\r\n' >"$patch/PROGS.SRC"
run "$patch" "$tmp/all:$sys" "$tools/QCCDOS.EXE"
expect_record "QCCDOS.EXE with PROGS.SRC" "prog=fteqcc
cwd=$patch_real
arg=-srcfile
arg=PROGS.SRC"
run "$patch" "$tmp/gm:$sys" "$tools/QCCDOS.EXE"
expect_record "QCCDOS.EXE with PROGS.SRC and gmqcc" "prog=gmqcc
cwd=$patch_real"
rm "$patch/PROGS.SRC"
printf 'progs.dat\n' >"$patch/progs.src"
run "$patch" "$tmp/all:$sys" "$tools/QCCDOS.EXE"
expect_record "QCCDOS.EXE with progs.src" "prog=fteqcc
cwd=$patch_real"
rm "$patch/progs.src"

# Never itself: a link to the bridge, a copy of it under a compiler's name,
# and a compiler beside a copy of the bridge are all passed over.
mkdir -p "$tmp/loop/link" "$tmp/loop/copy" "$tmp/bridge"
ln -s "$tools/QCCDOS.EXE" "$tmp/loop/link/fteqcc"
cp "$tools/QCCDOS.EXE" "$tmp/loop/copy/fteqcc"
cp "$tools/QCCDOS.EXE" "$tmp/bridge/QCCDOS.EXE"
make_fake "$tmp/bridge/fteqcc"
run "$patch" "$tmp/loop/link:$tmp/loop/copy:$tmp/gm:$sys" "$tools/QCCDOS.EXE"
expect_status "QCCDOS.EXE past links and copies of itself" 0
expect_record "QCCDOS.EXE past links and copies of itself" "prog=gmqcc
cwd=$patch_real"
run "$patch" "$tmp/bridge:$tmp/gm:$sys" "$tmp/bridge/QCCDOS.EXE"
expect_record "QCCDOS.EXE past a compiler in its own directory" "prog=gmqcc
cwd=$patch_real"
run "$patch" "$tmp/loop/link:$tmp/loop/copy:$tools:$sys" "$tools/QCCDOS.EXE"
expect_own_failure "QCCDOS.EXE with only bridges on PATH"
[ -z "$record" ] || fail "QCCDOS.EXE with only bridges on PATH started: $record"

# TALMEX_QCC, a command name or a path, comes before the usual names; a
# newer fteqcc under another name still gets the PROGS.SRC of a DOS patch.
make_fake "$tmp/new/fteqcc64"
make_fake "$tmp/new/myqcc"
printf 'progs.dat\r\n' >"$patch/PROGS.SRC"
srcfile=$'\narg=-srcfile\narg=PROGS.SRC'
while read -r setting want args; do
  [ "$args" = srcfile ] && args=$srcfile || args=
  TALMEX_QCC=$setting run "$patch" "$tmp/new:$tmp/all:$sys" "$tools/QCCDOS.EXE"
  expect_status "QCCDOS.EXE with TALMEX_QCC=$setting" 0
  expect_record "QCCDOS.EXE with TALMEX_QCC=$setting" "prog=$want
cwd=$patch_real$args"
done <<EOF
myqcc myqcc -
fteqcc64 fteqcc64 srcfile
$tmp/new/fteqcc64 fteqcc64 srcfile
EOF
rm "$patch/PROGS.SRC"

# A setting that names nothing to run is said so; it is one name, never a
# command line, and never the bridge itself.
for setting in nosuch "$tmp/new/myqcc -v" "$tools/QCCDOS.EXE" "$tmp/new"; do
  TALMEX_QCC=$setting run "$patch" "$tmp/new:$tmp/all:$sys" "$tools/QCCDOS.EXE"
  expect_own_failure "QCCDOS.EXE with TALMEX_QCC=$setting"
  [ -z "$record" ] || fail "QCCDOS.EXE with TALMEX_QCC=$setting started: $record"
  [ "$output" = "QCCDOS.EXE: TALMEX_QCC names $setting, which is not a compiler that can be run" ] ||
    fail "QCCDOS.EXE with TALMEX_QCC=$setting said: $output"
done

# After a compile, the first word of PROGS.SRC tells where the output went;
# anywhere but the patch directory's PROGS.DAT is said in one line.
parent_real=$(cd "$patch/.." && pwd -P)
esc=$'\033'
while IFS='|' read -r first went; do
  printf '%b\r\ndefs.qc\r\n' "$first" >"$patch/PROGS.SRC"
  run "$patch" "$tmp/all:$sys" "$tools/QCCDOS.EXE"
  expect_status "QCCDOS.EXE with $first first" 0
  want=
  [ -n "$went" ] && want="QCCDOS.EXE: the compiled progs went to $went; the menu and the game test use \
PROGS.DAT in the patch directory, so make progs.dat the first line of PROGS.SRC."
  [ "$output" = "$want" ] || fail "QCCDOS.EXE with $first first said:
$output
--- wanted:
$want"
done <<EOF
progs.dat|
PROGS.DAT   // the output|
../progs.dat|$parent_real/progs.dat
..\\\\progs.dat|$parent_real/progs.dat
// a mod\\r\\n\\r\\n../progs.dat|$parent_real/progs.dat
qwprogs.dat|$patch_real/qwprogs.dat
/progs.dat|/progs.dat
../x${esc}]0;title\\a.dat|$parent_real/x]0;title.dat
#pragma progs_dat "../progs.dat"|
EOF
FAKE_STATUS=2 run "$patch" "$tmp/all:$sys" "$tools/QCCDOS.EXE"
[ -z "$output" ] || fail "QCCDOS.EXE spoke of the output after a failed compile: $output"
rm "$patch/PROGS.SRC"

# --- EDIT.COM: the user's editor first, then nano, then vi.
make_fake "$tmp/ed/visual-editor"
make_fake "$tmp/ed/plain-editor"
make_fake "$tmp/ed/nano"
make_fake "$tmp/ed/vi"
make_fake "$tmp/vi/vi"

while read -r visual editor path want; do
  [ "$visual" = - ] && visual=
  [ "$editor" = - ] && editor=
  VISUAL=$visual EDITOR=$editor run "$patch" "$path:$sys" "$tools/EDIT.COM" weapons.qc
  expect_status "EDIT.COM with VISUAL='$visual' EDITOR='$editor' PATH $path" 0
  expect_record "EDIT.COM with VISUAL='$visual' EDITOR='$editor' PATH $path" "prog=$want
cwd=$patch_real
arg=weapons.qc"
done <<EOF
visual-editor plain-editor $tmp/ed visual-editor
- plain-editor $tmp/ed plain-editor
- - $tmp/ed nano
- - $tmp/vi vi
EOF

# An editor setting with options, and a file name with a blank, stay intact.
VISUAL="plain-editor -w" run "$patch" "$tmp/ed:$sys" "$tools/EDIT.COM" 'my file.qc'
expect_record "EDIT.COM with options in VISUAL" "prog=plain-editor
cwd=$patch_real
arg=-w
arg=my file.qc"

# A new QC file gets the lower-case extension that its PROGS.SRC line has;
# an existing one keeps its name.
: > "$patch/Old.QC"
VISUAL=plain-editor run "$patch" "$tmp/ed:$sys" "$tools/EDIT.COM" mymod.QC Old.QC notes.TXT
expect_record "EDIT.COM with a new QC file" "prog=plain-editor
cwd=$patch_real
arg=mymod.qc
arg=Old.QC
arg=notes.TXT"
rm -f "$patch/Old.QC"

# Names that an editor would take for an option or a command ("+!cmd" in vi)
# reach it as file names; an absolute name is one already.
VISUAL=plain-editor run "$patch" "$tmp/ed:$sys" "$tools/EDIT.COM" '+!touch x.qc' -R.qc -new.QC "$patch/-abs.qc"
expect_record "EDIT.COM with names that look like options" "prog=plain-editor
cwd=$patch_real
arg=./+!touch x.qc
arg=./-R.qc
arg=./-new.qc
arg=$patch/-abs.qc"
FAKE_STATUS=1 VISUAL=plain-editor run "$patch" "$tmp/ed:$sys" "$tools/EDIT.COM" progs.src
expect_status "EDIT.COM after the editor failed" 1

# --- QUAKE.EXE: the engine, -basedir its own directory, and the arguments.
quake=$tmp/quake
mkdir -p "$quake/HELLO" "$quake/id1" "$quake/lower"
cp "$tools/QUAKE.EXE" "$quake/QUAKE.EXE"
quake_real=$(cd "$quake" && pwd -P)
for engine in quakespasm ironwail vkquake fteqw darkplaces; do
  make_fake "$tmp/engines/$engine"
done
make_fake "$tmp/dp/darkplaces"
make_fake "$tmp/vk/vkquake"
make_fake "$tmp/vk/fteqw"

# in_games DIR COMMAND...: COMMAND with DIR seen as /usr/games, in a mount
# namespace of its own; a script, so that timeout and script(1) can run it.
in_games=
unshare=$(command -v unshare)
mount=$(command -v mount)
if [ -d /usr/games ] && [ -n "$unshare" ] && [ -n "$mount" ] && "$unshare" -rm true 2>/dev/null; then
  in_games=$tmp/in_games
  {
    echo '#!/bin/sh'
    echo 'dir=$1'
    echo 'shift'
    printf 'exec %q -rm sh -c %q sh %q "$dir" "$@"\n' "$unshare" \
      '"$1" --bind "$2" /usr/games && shift 2 && exec "$@"' "$mount"
  } >"$in_games"
  chmod +x "$in_games"
fi

# An engine installed in /usr/games would answer before the fakes: there the
# game bridge runs with an empty /usr/games, or its cases cannot run.
hide_games=()
games_in_way=false
for engine in quakespasm ironwail vkquake fteqw darkplaces; do
  [ -x "/usr/games/$engine" ] && games_in_way=true
done
if $games_in_way && [ -n "$in_games" ]; then
  mkdir "$tmp/no-games"
  hide_games=("$in_games" "$tmp/no-games")
elif $games_in_way; then
  skip "the game bridge" "an engine lies in /usr/games, and no mount namespace can hide it"
  finish bridges_test "all checks passed"
fi

# PATH, the engine wanted.
while read -r path want; do
  run "$quake" "$path:$sys" "${hide_games[@]}" "$quake/QUAKE.EXE" -game hello
  expect_status "QUAKE.EXE with PATH $path" 0
  # The shell names the patch in lower case; the host directory is HELLO.
  expect_record "QUAKE.EXE with PATH $path" "prog=$want
cwd=$quake_real
arg=-basedir
arg=$quake_real
arg=-game
arg=HELLO"
done <<EOF
$tmp/engines quakespasm
$tmp/vk vkquake
$tmp/dp darkplaces
EOF

# The -game word as given when no directory matches it, or one matches exactly.
while read -r game want; do
  run "$quake" "$tmp/engines:$sys" "${hide_games[@]}" "$quake/QUAKE.EXE" -game "$game" +map e1m1
  expect_record "QUAKE.EXE -game $game" "prog=quakespasm
cwd=$quake_real
arg=-basedir
arg=$quake_real
arg=-game
arg=$want
arg=+map
arg=e1m1"
done <<EOF
lower lower
nosuch nosuch
EOF

# A link placed into another Quake directory runs there, not in tools/.
other=$tmp/other
mkdir "$other"
ln -s "$tools/QUAKE.EXE" "$other/quake.exe"
other_real=$(cd "$other" && pwd -P)
run "$patch" "$tmp/engines:$sys" "${hide_games[@]}" "$other/quake.exe" -game x
expect_record "QUAKE.EXE linked into a Quake directory" "prog=quakespasm
cwd=$patch_real
arg=-basedir
arg=$other_real
arg=-game
arg=x"

FAKE_STATUS=4 run "$quake" "$tmp/engines:$sys" "${hide_games[@]}" "$quake/QUAKE.EXE"
expect_status "QUAKE.EXE after the engine failed" 4

# TALMEX_ENGINE, a command name or a path, comes before the usual names.
make_fake "$tmp/mine/my-engine"
for setting in my-engine "$tmp/mine/my-engine"; do
  TALMEX_ENGINE=$setting run "$quake" "$tmp/mine:$tmp/engines:$sys" "${hide_games[@]}" "$quake/QUAKE.EXE" \
    -game hello
  expect_status "QUAKE.EXE with TALMEX_ENGINE=$setting" 0
  expect_record "QUAKE.EXE with TALMEX_ENGINE=$setting" "prog=my-engine
cwd=$quake_real
arg=-basedir
arg=$quake_real
arg=-game
arg=HELLO"
done
for setting in nosuch "$tmp/mine/my-engine -window" "$quake/QUAKE.EXE"; do
  TALMEX_ENGINE=$setting run "$quake" "$tmp/mine:$tmp/engines:$sys" "${hide_games[@]}" "$quake/QUAKE.EXE" \
    -game hello
  expect_own_failure "QUAKE.EXE with TALMEX_ENGINE=$setting"
  [ -z "$record" ] || fail "QUAKE.EXE with TALMEX_ENGINE=$setting started: $record"
  [ "$output" = "QUAKE.EXE: TALMEX_ENGINE names $setting, which is not an engine that can be run" ] ||
    fail "QUAKE.EXE with TALMEX_ENGINE=$setting said: $output"
done

# Debian's engines lie in /usr/games, which is not on every PATH: a fake one
# there is found.
if [ -n "$in_games" ]; then
  make_fake "$tmp/games/quakespasm"
  run "$quake" "$sys" "$in_games" "$tmp/games" "$quake/QUAKE.EXE" -game hello
  expect_status "QUAKE.EXE with an engine in /usr/games" 0
  expect_record "QUAKE.EXE with an engine in /usr/games" "prog=quakespasm
cwd=$quake_real
arg=-basedir
arg=$quake_real
arg=-game
arg=HELLO"
else
  skip "QUAKE.EXE with an engine in /usr/games" "no /usr/games, or no mount namespace (unshare -rm) here"
fi

# --- Nothing to start: one line naming what was looked for and how to get it.
while read -r bridge message; do
  prefix=()
  [ "$bridge" = QUAKE.EXE ] && prefix=("${hide_games[@]}")
  VISUAL='' EDITOR='' run "$patch" "$sys" "${prefix[@]}" "$tools/$bridge" some.qc
  expect_own_failure "$bridge with nothing to start"
  [ "$output" = "$message" ] || fail "$bridge with nothing to start said:
$output
--- wanted:
$message"
done <<'EOF'
QCCDOS.EXE QCCDOS.EXE: no QuakeC compiler found (looked for fteqcc, gmqcc, qcc); install one with: sudo apt-get install fteqcc
EDIT.COM EDIT.COM: no editor found (looked for $VISUAL, $EDITOR, nano, vi); install one with: sudo apt-get install nano
QUAKE.EXE QUAKE.EXE: no Quake engine found (looked for quakespasm, ironwail, vkquake, fteqw, darkplaces); install one with: sudo apt-get install quakespasm
EOF

# On a terminal the bridge waits for Enter, so the message stays on the screen:
# it asks, returns on Enter, and is still waiting a second later without one.
bridges=(QCCDOS.EXE EDIT.COM QUAKE.EXE)
# The command line that script(1) runs for a bridge.
on_terminal() {
  local prefix=()
  [ "$1" = QUAKE.EXE ] && prefix=("${hide_games[@]}")
  printf '%q ' "${prefix[@]}" "$tools/$1"
}
if script=$(command -v script); then
  for bridge in "${bridges[@]}"; do
    output=$(printf '\n' | (cd "$patch" &&
      VISUAL='' EDITOR='' PATH=$sys "$timeout" 10 "$script" -qec "$(on_terminal "$bridge")" /dev/null) 2>&1)
    status=$?
    case $output in
      *"Press Enter to return..."*) ;;
      *) fail "$bridge on a terminal did not ask for Enter: $output" ;;
    esac
    expect_own_failure "$bridge on a terminal"
  done
  for bridge in "${bridges[@]}"; do
    (
      cd "$patch" || exit
      VISUAL='' EDITOR='' PATH=$sys "$timeout" 1 "$script" -qec "$(on_terminal "$bridge")" /dev/null \
        < <(sleep 2) >/dev/null 2>&1
      echo $? >"$tmp/waited.$bridge"
    ) &
  done
  wait
  for bridge in "${bridges[@]}"; do
    [ "$(cat "$tmp/waited.$bridge")" = 124 ] ||
      fail "$bridge on a terminal did not wait for Enter (exit status $(cat "$tmp/waited.$bridge"))"
  done
else
  skip "the bridges on a terminal" "script(1) is missing"
fi

finish bridges_test "all checks passed"
