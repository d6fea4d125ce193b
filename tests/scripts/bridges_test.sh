#!/usr/bin/env bash
# The built bridges pick the right host program, hand it the arguments in
# the right directory, and say what is missing when there is nothing to run.
set -uo pipefail

tools=${TALMEX_TOOLS_DIR:?TALMEX_TOOLS_DIR is not set}
timeout=$(command -v timeout) || { echo "FAIL: timeout(1) is missing" >&2; exit 1; }
source "$(dirname "${BASH_SOURCE[0]}")/check_lib.sh" || exit 1

# The utilities the bridges use, and nothing else of the host, so that the
# real fteqcc or editor never gets in the way.
sys=$tmp/sys
mkdir "$sys"
for tool in sh basename dirname readlink head grep tr cat awk sed stat mktemp tee rm wc dd stty ls touch sleep; do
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
# As a compiler: says $FAKE_SAY, writes $FAKE_WRITE (its time set to
# $FAKE_TOUCH), dies of $FAKE_SIGNAL, or takes $FAKE_SLEEP seconds.
[ -n "${FAKE_SAY:-}" ] && printf '%b\n' "$FAKE_SAY"
[ -n "${FAKE_WRITE:-}" ] && printf 'progs\n' >"$FAKE_WRITE"
[ -n "${FAKE_TOUCH:-}" ] && touch -d "$FAKE_TOUCH" "$FAKE_WRITE"
[ -n "${FAKE_SIGNAL:-}" ] && kill -s "$FAKE_SIGNAL" $$
[ -n "${FAKE_SLEEP:-}" ] && sleep "$FAKE_SLEEP"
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
cwd=$patch_real
arg=-progsrc=PROGS.SRC"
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
  FAKE_WRITE=$patch/progs.dat TALMEX_QCC=$setting run "$patch" "$tmp/new:$tmp/all:$sys" "$tools/QCCDOS.EXE"
  expect_status "QCCDOS.EXE with TALMEX_QCC=$setting" 0
  expect_record "QCCDOS.EXE with TALMEX_QCC=$setting" "prog=$want
cwd=$patch_real$args"
done <<EOF
myqcc myqcc -
fteqcc64 fteqcc64 srcfile
$tmp/new/fteqcc64 fteqcc64 srcfile
EOF
rm "$patch/PROGS.SRC"

# A list of another name comes as -srcfile NAME from the shell and goes to
# each compiler in the form it documents, after the words of the list's
# options file (split at blanks and tabs); the output checked is the one the
# list chooses with those options' -D names. On the drive C: over the patch.
lists=$tmp/lists
mkdir "$lists"
lists_real=$(cd "$lists" && pwd -P)
long=$(printf -- '-DLONG%.0s' $(seq 60))
while IFS='|' read -r path list host options written want said; do
  rm -f "$lists"/*
  printf '#ifdef B\r\n#output "b.dat"\r\n#else\r\n#output "a.dat"\r\n#endif\r\n#include "defs.qc"\r\n' >"$lists/$host"
  [ "$options" = - ] || printf '%b\r\nignored\r\n' "${options/LONG/$long}" >"$lists/${host%.*}.OPT"
  set -- "$tools/QCCDOS.EXE"
  [ "$list" = - ] || set -- "$@" -srcfile "$list"
  TALMEX_DRIVES=C=$lists FAKE_WRITE=$lists/$written run "$lists" "$path:$sys" "$@"
  case ${path##*/} in all) prog=fteqcc ;; gm) prog=gmqcc ;; *) prog=qcc ;; esac
  want_record=
  [ "$want" = none ] || want_record="prog=$prog
cwd=$lists_real$(printf '\narg=%s' $want | sed '/^arg=$/d')"
  expect_record "QCCDOS.EXE with $list, $host and options $options" "$want_record"
  [ "$output" = "$said" ] || fail "QCCDOS.EXE with $list, $host and options $options said:
$output
--- wanted:
$said"
done <<EOF
$tmp/all|MENU.SRC|menu.src|-DB -Fkce|b.dat|-DB -Fkce -srcfile menu.src|
$tmp/all|MENU.SRC|MENU.SRC|\\t-DB\\t -Fkce   |b.dat|-DB -Fkce -srcfile MENU.SRC|
$tmp/all|-|PROGS.SRC|-DVER=0.8|a.dat|-DVER=0.8 -srcfile PROGS.SRC|
$tmp/all|-|progs.src|-DB|b.dat|-DB|
$tmp/all|CSPROGS.SRC|csprogs.src|-|b.dat|-srcfile csprogs.src|QCCDOS.EXE: fteqcc ended without writing A.DAT.
$tmp/all|MENU.SRC|menu.src|LONG|a.dat|-srcfile menu.src|QCCDOS.EXE: the first line of MENU.OPT is too long to be taken whole; compiling without its options.
$tmp/gm|-|PROGS.SRC|-std=qcc|a.dat|-std=qcc -progsrc=PROGS.SRC|
$tmp/gm|MENU.SRC|menu.src|-std=qcc -DB|b.dat|-std=qcc -DB -progsrc=menu.src|
$tmp/q|-|PROGS.SRC|-|a.dat||
$tmp/q|MENU.SRC|menu.src|-|a.dat|none|QCCDOS.EXE: qcc compiles only PROGS.SRC and takes the name of no other list, so MENU.SRC cannot be compiled with it; use fteqcc or gmqcc (name it in TALMEX_QCC).
EOF
rm -r "$lists"

# A setting that names nothing to run is said so; it is one name, never a
# command line, and never the bridge itself.
for setting in nosuch "$tmp/new/myqcc -v" "$tools/QCCDOS.EXE" "$tmp/new"; do
  TALMEX_QCC=$setting run "$patch" "$tmp/new:$tmp/all:$sys" "$tools/QCCDOS.EXE"
  expect_own_failure "QCCDOS.EXE with TALMEX_QCC=$setting"
  [ -z "$record" ] || fail "QCCDOS.EXE with TALMEX_QCC=$setting started: $record"
  [ "$output" = "QCCDOS.EXE: TALMEX_QCC names $setting, which is not a compiler that can be run" ] ||
    fail "QCCDOS.EXE with TALMEX_QCC=$setting said: $output"
done

# After a compile, the output that PROGS.SRC names (its first word, or
# fteqcc's #output) is said in one line when it lies in no game directory:
# in the Quake directory itself (known by its QUAKE.EXE or id1), or outside it.
# Its paths are the shell's, on the drives the shell hands on (C: over the
# notes here; went is the output's path there).
notes=$tmp/notes
mkdir -p "$notes/quake/id1" "$notes/quake/p" "$notes/quake/mymod/src" "$notes/bare/p"
notes_real=$(cd "$notes" && pwd -P)
esc=$'\033'
bel=$'\a'
# The fake compiler writes the output where the list names it (written).
while IFS='|' read -r dir list went written; do
  printf '%b\r\ndefs.qc\r\n' "$list" >"$notes/$dir/PROGS.SRC"
  TALMEX_DRIVES=C=$notes FAKE_WRITE=$notes/$dir/$written run "$notes/$dir" "$tmp/all:$sys" "$tools/QCCDOS.EXE"
  expect_status "QCCDOS.EXE in $dir with $list" 0
  want=
  [ -n "$went" ] && want="QCCDOS.EXE: the compiled progs went to C:\\$went, outside every game directory \
of C:\\QUAKE, so no game loads them; make PROGS.SRC name one inside a game directory, such as PROGS.DAT."
  [ "$output" = "$want" ] || fail "QCCDOS.EXE in $dir with $list said:
$output
--- wanted:
$want"
  rm "$notes/$dir/PROGS.SRC"
done <<EOF
quake/p|progs.dat||progs.dat
quake/p|PROGS.DAT   // the output||PROGS.DAT
quake/p|qwprogs.dat||qwprogs.dat
quake/p|../progs.dat|QUAKE\\PROGS.DAT|../progs.dat
quake/p|..\\\\progs.dat|QUAKE\\PROGS.DAT|../progs.dat
quake/p|// a mod\\r\\n\\r\\n../progs.dat|QUAKE\\PROGS.DAT|../progs.dat
quake/p|../../progs.dat|PROGS.DAT|../../progs.dat
quake/p|../x${esc}]0;title\\a.dat|QUAKE\\X0TITL~1.DAT|../x${esc}]0;title${bel}.dat
quake/mymod/src|../progs.dat||../progs.dat
quake/mymod/src|..\\\\..\\\\progs.dat|QUAKE\\PROGS.DAT|../../progs.dat
quake/mymod/src|../../id1/progs.dat||../../id1/progs.dat
quake/p|#output "../progs.dat"\\r\\n#includelist\\r\\nx.qc\\r\\n#endlist|QUAKE\\PROGS.DAT|../progs.dat
quake/p|// c\\r\\n#output\\t"../my progs.dat"  // out|QUAKE\\MYPROG~1.DAT|../my progs.dat
quake/mymod/src|#output "../progs.dat"||../progs.dat
quake/p|progs.dat\\r\\n#output "../progs.dat"|QUAKE\\PROGS.DAT|../progs.dat
quake/p|progs.dat\\r\\n#output ../progs.dat||progs.dat
quake/p|#pragma progs_dat "../progs.dat"\\r\\n../progs.dat|QUAKE\\PROGS.DAT|../progs.dat
quake/p|#includelist\\r\\n../progs.dat\\r\\n#endlist||progs.dat
quake/p|#include "defs.qc"||progs.dat
bare/p|../progs.dat||../progs.dat
EOF
# The same Quake directory known by a QUAKE.EXE of any letter case instead.
rm -r "$notes/quake/id1"
: >"$notes/quake/Quake.Exe"
printf '../progs.dat\r\n' >"$notes/quake/p/PROGS.SRC"
TALMEX_DRIVES=C=$notes FAKE_WRITE=$notes/quake/progs.dat run "$notes/quake/p" "$tmp/all:$sys" "$tools/QCCDOS.EXE"
case $output in
  "QCCDOS.EXE: the compiled progs went to C:\QUAKE\PROGS.DAT, outside every game directory of C:\QUAKE,"*) ;;
  *) fail "QCCDOS.EXE beside a Quake.Exe said: $output" ;;
esac
FAKE_STATUS=2 run "$notes/quake/p" "$tmp/all:$sys" "$tools/QCCDOS.EXE"
[ "$output" = "QCCDOS.EXE: fteqcc failed (exit status 2)." ] ||
  fail "QCCDOS.EXE after a failed compile beside a Quake.Exe said: $output"

# Debian's old fteqcc, known by the package that owns the compiler run, gets
# one line after a failed compile; no other compiler, version or outcome does.
dpkg=$tmp/dpkg
mkdir "$dpkg"
cat >"$dpkg/dpkg-query" <<'EOF'
#!/bin/sh
case $1 in
  -S) [ "$2" = "$FAKE_OWNED" ] && printf '%s: %s\n' "${FAKE_PACKAGE:-fteqcc}" "$2" && exit 0 ;;
  -W) [ "$4" = fteqcc ] && [ -n "$FAKE_VERSION" ] && printf '%s' "$FAKE_VERSION" && exit 0 ;;
esac
echo "dpkg-query: no path found matching pattern $2" >&2
exit 1
EOF
chmod +x "$dpkg/dpkg-query"
ln -s "$tmp/all/fteqcc" "$tmp/loop/fteqcc-link"
owned=$(readlink -f "$tmp/all/fteqcc")
old_note="QCCDOS.EXE: Debian's fteqcc 3343+svn3400-4 is probably too old for this code: a current fteqcc takes what \
it rejected here; name one in TALMEX_QCC (export TALMEX_QCC=/path/to/fteqcc64)."
# The line comes only after a failure with one of 3343's messages for what
# a current fteqcc takes; a typo's message never brings it.
old_message='a.qc:2: error: "__accumulate" is not a type'
typo_message='a.qc:1: error: "flaot" is not a type'
while read -r qcc exit package version says said; do
  [ "$qcc" = - ] && qcc=
  case $says in old) says=$old_message ;; typo) says=$typo_message ;; *) says= ;; esac
  want=
  [ -n "$says" ] && want=$says$'\n'
  qcc_name=${qcc:-fteqcc}
  [ "$exit" -ne 0 ] && want+="QCCDOS.EXE: ${qcc_name##*/} failed (exit status $exit)."
  [ "$said" = note ] && want+=$'\n'$old_note
  line=${says#a.qc:}
  [ -n "$says" ] && want+=$'\n'"QCCDOS.EXE: 1 error, 0 warnings; first: a.qc line ${line%%:*}"
  FAKE_STATUS=$exit FAKE_OWNED=$owned FAKE_PACKAGE=$package FAKE_VERSION=$version TALMEX_QCC=$qcc FAKE_SAY=$says \
    run "$patch" "$tmp/all:$dpkg:$sys" "$tools/QCCDOS.EXE"
  expect_status "QCCDOS.EXE ($qcc, exit $exit, $package $version, $says)" "$exit"
  [ "$output" = "$want" ] || fail "QCCDOS.EXE ($qcc, exit $exit, $package $version, $says) said:
$output
--- wanted:
$want"
done <<EOF
- 1 fteqcc 3343+svn3400-4 old note
$tmp/loop/fteqcc-link 2 fteqcc 3343+svn3400-4 old note
- 1 fteqcc 3343+svn3400-4 typo -
- 1 fteqcc 3343+svn3400-4 - -
- 1 fteqcc 6307-1 old -
- 1 fteqcc 33430-1 old -
- 1 gmqcc 3343+svn3400-4 old -
gmqcc 1 fteqcc 3343+svn3400-4 old -
EOF
# Without dpkg at all nothing more is said either.
FAKE_STATUS=1 FAKE_SAY=$old_message run "$patch" "$tmp/all:$sys" "$tools/QCCDOS.EXE"
case $output in *"too old"*) fail "QCCDOS.EXE without dpkg-query said: $output" ;; esac

# A compile that ends with 0 but leaves the output as it was is a failure,
# named by the output as the list names it; a rewrite of the same size and
# time is seen as one.
written=$tmp/written
mkdir -p "$written/sub"
while IFS='|' read -r list writes said; do
  printf '%b\r\ndefs.qc\r\n' "$list" >"$written/PROGS.SRC"
  rm -f "$written"/*.dat "$written"/sub/*.dat
  printf 'progs\n' >"$written/progs.dat"
  touch -d '2001-02-03 04:05:06' "$written/progs.dat"
  what="QCCDOS.EXE with $list writing ${writes:-nothing}"
  FAKE_WRITE=${writes:+$written/$writes} FAKE_TOUCH=${writes:+2001-02-03 04:05:06} \
    run "$written" "$tmp/all:$sys" "$tools/QCCDOS.EXE"
  if [ -n "$said" ]; then
    expect_status "$what" 1
    [ "$output" = "QCCDOS.EXE: fteqcc ended without writing $said." ] || fail "$what said: $output"
  else
    expect_status "$what" 0
    [ -z "$output" ] || fail "$what said: $output"
  fi
done <<'EOF'
progs.dat||PROGS.DAT
progs.dat|progs.dat|
// out\r\n\r\nsub/X.DAT|progs.dat|SUB\X.DAT
sub\\x.dat|sub/x.dat|
#pragma PROGS_DAT "sub/p.dat"|progs.dat|SUB\P.DAT
#include "defs.qc"\r\n#output "sub\\o.dat"|sub/o.dat|
#includelist\r\nsub/x.dat\r\n#endlist||PROGS.DAT
sub/c.dat\rdefs.qc\r|sub/c.dat|
sub/c.dat\rdefs.qc\r||SUB\C.DAT
EOF
rm "$written/PROGS.SRC"

# A compiler killed by a signal is said in words, a real-time one by its
# number; its status comes back.
while read -r signal words; do
  FAKE_SIGNAL=$signal FAKE_WRITE=$written/progs.dat run "$written" "$tmp/all:$sys" "$tools/QCCDOS.EXE"
  [ "$output" = "QCCDOS.EXE: fteqcc $words." ] || fail "QCCDOS.EXE after SIG$signal said: $output"
  expect_own_failure "QCCDOS.EXE after SIG$signal"
done <<'EOF'
SEGV crashed (segmentation fault)
ABRT crashed (abort)
FPE crashed (floating point exception)
BUS crashed (bus error)
ILL crashed (illegal instruction)
KILL was stopped (killed)
USR1 was stopped (user defined signal 1)
34 was stopped (signal 34)
EOF

# The compiler's messages on a pipe: all of them, then one summary line of
# what was read, errors before warnings; no wait, and none for no messages.
while IFS='|' read -r exit says summary; do
  FAKE_STATUS=$exit FAKE_SAY=$says run "$patch" "$tmp/all:$sys" "$tools/QCCDOS.EXE"
  want=$(printf '%b' "$says")
  [ "$exit" -ne 0 ] && want+=$'\n'"QCCDOS.EXE: fteqcc failed (exit status $exit)."
  [ -n "$summary" ] && want+=$'\n'"QCCDOS.EXE: $summary"
  [ "$output" = "$want" ] || fail "QCCDOS.EXE with messages $says said:
$output
--- wanted:
$want"
done <<'EOF'
0|compiling a.qc\na.qc:12: warning: Effectless statement\nb.qc:3: warning: x  no references|0 errors, 2 warnings; first: a.qc line 12
1|a.qc:12: warning: w\nai/fight.qc:40: error: expected ;, found }\nb.qc:2: error: e|2 errors, 1 warning; first: ai/fight.qc line 40
1|in function broken (line 65),\nclient.qc:69: error: expected ;\nError in client.qc on line 72|1 error, 0 warnings; first: client.qc line 69
1|Error in my world.qc on line 7|1 error, 0 warnings; first: my world.qc line 7
1|Error in a.qc on line 7\nError in b.qc on line 9|1 error, 0 warnings; first: a.qc line 7
0|a.qc:1: warning: w\nnote: suppressed 44 more warnings\nDone. 54 warnings|0 errors, 54 warnings (1 shown); first: a.qc line 1
0|a.qc:1: warning: w\nb.qc:2: warning: v\n16 warnings|0 errors, 16 warnings (2 shown); first: a.qc line 1
1|a.qc:1: error: e\n3 errors, 5 warnings|3 errors (1 shown), 5 warnings (0 shown); first: a.qc line 1
1|w.qc:13:5: error: missing semicolon\nw.qc:2:1: warning: unused variable `x` [-Wunused-variable]|1 error, 1 warning; first: w.qc line 13
1|C:\\quake\\w.qc(13) : error: e|1 error, 0 warnings; first: C:\quake\w.qc line 13
0|Compile Complete\n0 warnings|
1|something odd happened|
EOF

# The kept output goes with the bridge, after a compile and when a signal
# ends the bridge during one.
mkdir "$tmp/kept"
TMPDIR=$tmp/kept FAKE_SAY='w.qc:1: warning: w' run "$patch" "$tmp/all:$sys" "$tools/QCCDOS.EXE"
[ -z "$(ls -A "$tmp/kept")" ] || fail "QCCDOS.EXE left its kept output behind: $(ls -A "$tmp/kept")"
(cd "$patch" && TMPDIR=$tmp/kept FAKE_LOG=$tmp/log FAKE_SLEEP=2 PATH=$tmp/all:$sys \
  "$timeout" --preserve-status -s INT 1 "$tools/QCCDOS.EXE" </dev/null >/dev/null 2>&1)
status=$?
[ "$status" -eq 130 ] || fail "QCCDOS.EXE ended with $status after SIGINT, wanted 130"
[ -z "$(ls -A "$tmp/kept")" ] || fail "QCCDOS.EXE left its kept output behind after SIGINT: $(ls -A "$tmp/kept")"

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
# A line from the compiler bridge reaches the editor in the form it takes;
# an editor of unknown form gets the file alone, and a name that looks like
# an option stays a file name.
for editor in nano vi vim nvim emacs micro joe mcedit code subl notepad++ ed kate kwrite gedit pico kak ne; do
  make_fake "$tmp/lines/$editor"
done
while IFS='|' read -r visual file args; do
  want="prog=${visual%% *}
cwd=$patch_real"
  for arg in ${args//,/ }; do want+=$'\n'"arg=$arg"; done
  TALMEX_EDIT_LINE=13 VISUAL=$visual run "$patch" "$tmp/lines:$sys" "$tools/EDIT.COM" "$file"
  expect_record "EDIT.COM at line 13 with VISUAL=$visual and $file" "$want"
done <<'EOF'
nano|ai/fight.qc|+13,ai/fight.qc
vi|w.qc|+13,w.qc
vim|-R.qc|+13,./-R.qc
nvim|w.qc|+13,w.qc
emacs -nw|w.qc|-nw,+13,w.qc
micro|w.qc|+13,w.qc
joe|w.qc|+13,w.qc
mcedit|w.qc|+13,w.qc
code|w.qc|-g,w.qc:13
subl|w.qc|w.qc:13
notepad++|w.qc|-n13,w.qc
ed|w.qc|w.qc
kate|w.qc|-l,13,w.qc
kwrite|w.qc|-l,13,w.qc
gedit|w.qc|+13,w.qc
pico|w.qc|+13,w.qc
kak|w.qc|+13,w.qc
ne|w.qc|+13,w.qc
EOF
# No line, or one that is no line number: the file alone; several files
# get no line, which would name only one of them.
while IFS='|' read -r line files args; do
  want="prog=vi
cwd=$patch_real"
  for arg in ${args//,/ }; do want+=$'\n'"arg=$arg"; done
  # shellcheck disable=SC2086
  TALMEX_EDIT_LINE=$line VISUAL=vi run "$patch" "$tmp/lines:$sys" "$tools/EDIT.COM" ${files//,/ }
  expect_record "EDIT.COM with TALMEX_EDIT_LINE='$line' and $files" "$want"
done <<'EOF'
1;x|w.qc|w.qc
0|w.qc|w.qc
00|w.qc|w.qc
13|a.qc,b.qc|a.qc,b.qc
|w.qc|w.qc
EOF

FAKE_STATUS=1 VISUAL=plain-editor run "$patch" "$tmp/ed:$sys" "$tools/EDIT.COM" progs.src
expect_status "EDIT.COM after the editor failed" 1

# --- QUAKE.EXE: the engine, -basedir its own directory, and the arguments.
quake=$tmp/quake
mkdir -p "$quake/HELLO" "$quake/id1" "$quake/lower"
: >"$quake/id1/pak1.pak"
cp "$tools/QUAKE.EXE" "$quake/QUAKE.EXE"
quake_real=$(cd "$quake" && pwd -P)
engines=(quakespasm ironwail vkquake fteqw darkplaces darkplaces-sdl darkplaces-glx darkplaces-server
  darkplaces-dedicated)
for engine in "${engines[@]}"; do
  make_fake "$tmp/engines/$engine"
done
servers=(mvdsv qwsv fteqw-sv fteqwsv)
make_fake "$tmp/dp/darkplaces"
make_fake "$tmp/vk/vkquake"
make_fake "$tmp/vk/fteqw"

# expect_hello_started WHAT PROGRAM: the last run started PROGRAM on the
# patch HELLO of the Quake directory, with nothing else.
# The words behind the others that keep a server from announcing itself to
# a public master, by the program's name.
no_master_words() {
  case $1 in
    darkplaces* | fteqw*) printf '\narg=+set\narg=sv_public\narg=0' ;;
    mvdsv) printf '\narg=+setmaster\narg=none' ;;
  esac
}

expect_hello_started() {
  expect_record "$1" "prog=$2
cwd=$quake_real
arg=-basedir
arg=$quake_real
arg=-game
arg=HELLO$(no_master_words "$2")"
}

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
for engine in "${engines[@]}" "${servers[@]}"; do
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
  expect_hello_started "QUAKE.EXE with PATH $path" "$want"
done <<EOF
$tmp/engines quakespasm
$tmp/vk vkquake
$tmp/dp darkplaces
EOF

# A server found in a folder with a blank in its name is still known by its
# own name: kept from the master servers, and said to be a console server.
make_fake "$tmp/my games/darkplaces-server"
run "$quake" "$tmp/my games:$sys" "${hide_games[@]}" "$quake/QUAKE.EXE" -game hello
expect_status "QUAKE.EXE with darkplaces-server in a folder with a blank" 0
expect_hello_started "QUAKE.EXE with darkplaces-server in a folder with a blank" darkplaces-server
[[ $output == *"darkplaces-server is a console server"* ]] ||
  fail "QUAKE.EXE with darkplaces-server in a folder with a blank: no word on the console server: $output"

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

# Quakespasm and its kind refuse a patch without the registered data (no
# id1/pak1.pak): then the next engine that runs it, and when there is none,
# one line on why and what to install. TALMEX_ENGINE always wins.
shareware=$tmp/shareware
mkdir -p "$shareware/id1" "$shareware/hello"
: >"$shareware/id1/pak0.pak"
cp "$tools/QUAKE.EXE" "$shareware/QUAKE.EXE"
shareware_real=$(cd "$shareware" && pwd -P)
for engine in "${engines[@]}"; do
  make_fake "$tmp/each/$engine/$engine"
done
make_fake "$tmp/mine/my-engine"
# The Quake directory is the shell's drive C: here, and named so.
refused="QUAKE.EXE: %s refuses a patch without the registered game data, and C:\\\\ID1 has no PAK1.PAK; \
install an engine that runs it with the data you have: sudo apt-get install darkplaces"
while read -r pak1 installed args want; do
  path=
  for engine in ${installed//,/ }; do
    path=$path$tmp/each/$engine:
  done
  rm -f "$shareware/id1/pak1.pak"
  [ "$pak1" = pak1 ] && : >"$shareware/id1/pak1.pak"
  setting=
  case $want in talmex=*) setting=${want#talmex=} want=${setting##*/} ;; esac
  [ "$args" = - ] && args=
  TALMEX_DRIVES=C=$shareware TALMEX_ENGINE=$setting run "$shareware" "$path$tmp/mine:$sys" "${hide_games[@]}" \
    "$shareware/QUAKE.EXE" ${args//,/ }
  what="QUAKE.EXE ($pak1; $installed; ${args:-no arguments}; TALMEX_ENGINE=$setting)"
  case $want in
    refused=*)
      expect_own_failure "$what"
      [ -z "$record" ] || fail "$what started: $record"
      # shellcheck disable=SC2059
      message=$(printf "$refused" "${want#refused=}")
      [ "$output" = "$message" ] || fail "$what said:
$output
--- wanted:
$message"
      ;;
    *)
      expect_status "$what" 0
      got=$(head -n 1 <<<"$record")
      [ "$got" = "prog=$want" ] || fail "$what started ${got:-nothing}, wanted $want; output: $output"
      ;;
  esac
done <<EOF
pak1 quakespasm,darkplaces -game,hello quakespasm
- quakespasm,darkplaces -game,hello darkplaces
- ironwail,vkquake,darkplaces-sdl -game,hello darkplaces-sdl
- vkquake,fteqw -game,hello fteqw
- quakespasm,darkplaces-glx,darkplaces-server -game,hello darkplaces-glx
- quakespasm,darkplaces-dedicated -game,hello darkplaces-dedicated
- darkplaces-server -game,hello darkplaces-server
- quakespasm,darkplaces +map,e1m1 quakespasm
- quakespasm -game,hello refused=quakespasm
- vkquake,ironwail -game,hello refused=ironwail
- quakespasm,darkplaces -game,hello talmex=my-engine
- darkplaces -game,hello talmex=$tmp/each/quakespasm/quakespasm
EOF

# A console server is said before it starts, with how to leave it; a
# client is not.
make_fake "$tmp/console/darkplaces-server"
make_fake "$tmp/console/mvdsv"
while read -r engine args said; do
  # shellcheck disable=SC2086
  run "$quake" "$tmp/console:$sys" "${hide_games[@]}" "$quake/QUAKE.EXE" ${args//,/ }
  want=
  [ "$said" = said ] && want="QUAKE.EXE: $engine is a console server, with no picture of the game: type quit and Enter \
to leave it."
  [ "$output" = "$want" ] || fail "QUAKE.EXE starting $engine said: $output"
  expect_status "QUAKE.EXE starting $engine" 0
done <<'EOF'
darkplaces-server -game,hello said
mvdsv -game,hello,-quakeworld said
EOF
run "$quake" "$tmp/engines:$sys" "${hide_games[@]}" "$quake/QUAKE.EXE" -game hello
[ -z "$output" ] || fail "QUAKE.EXE starting a client said: $output"

# A link placed into another Quake directory runs there, not in tools/.
other=$tmp/other
mkdir -p "$other/id1"
: >"$other/id1/pak1.pak"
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
  expect_hello_started "QUAKE.EXE with TALMEX_ENGINE=$setting" "my-engine"
done
for setting in nosuch "$tmp/mine/my-engine -window" "$quake/QUAKE.EXE"; do
  TALMEX_ENGINE=$setting run "$quake" "$tmp/mine:$tmp/engines:$sys" "${hide_games[@]}" "$quake/QUAKE.EXE" \
    -game hello
  expect_own_failure "QUAKE.EXE with TALMEX_ENGINE=$setting"
  [ -z "$record" ] || fail "QUAKE.EXE with TALMEX_ENGINE=$setting started: $record"
  [ "$output" = "QUAKE.EXE: TALMEX_ENGINE names $setting, which is not an engine that can be run" ] ||
    fail "QUAKE.EXE with TALMEX_ENGINE=$setting said: $output"
done

# -quakeworld, which the shell adds for a qwprogs.dat: a QuakeWorld server
# in place of the NetQuake engines, never given that word; TALMEX_ENGINE
# still wins. Without a server, one line on what to install. Progs in FTE's
# own format (7 in the header's first four bytes, little-endian; id's is 6)
# go to FTE's servers only.
for server in "${servers[@]}" fteqw; do
  make_fake "$tmp/qw/$server/$server"
done
while read -r installed setting want version; do
  rm -f "$quake/HELLO/qwprogs.dat"
  [ -n "$version" ] && printf "\\$(printf %03o "$version")\\0\\0\\0\\x32\\x12\\0\\0" >"$quake/HELLO/qwprogs.dat"
  path=
  for server in ${installed//,/ }; do
    path=$path$tmp/qw/$server:
  done
  [ "$installed" = - ] && path=
  [ "$setting" = - ] && setting=
  what="QUAKE.EXE -game hello -quakeworld ($installed; TALMEX_ENGINE=$setting)"
  # The NetQuake engines on PATH too: none of them is taken.
  TALMEX_DRIVES=C=$quake TALMEX_ENGINE=$setting run "$quake" "$path$tmp/mine:$tmp/dp:$sys" "${hide_games[@]}" \
    "$quake/QUAKE.EXE" -game hello -quakeworld
  what+=${version:+ with version $version}
  if [ "$want" = none ] || [ "$want" = no-fte ]; then
    expect_own_failure "$what"
    [ -z "$record" ] || fail "$what started: $record"
    message="QUAKE.EXE: no QuakeWorld server found to load qwprogs.dat (looked for mvdsv, qwsv, fteqw-sv, fteqwsv, \
fteqw); install one with: sudo apt-get install mvdsv"
    [ "$want" = no-fte ] && message="QUAKE.EXE: C:\\HELLO\\QWPROGS.DAT is in FTE's own format (version 7), \
which mvdsv and qwsv cannot load, and no FTE server was found (looked for fteqw-sv, fteqwsv, fteqw); install FTE's \
server, fteqw-sv, along PATH, or name it in TALMEX_ENGINE"
    [ "$output" = "$message" ] || fail "$what said:
$output
--- wanted:
$message"
    continue
  fi
  expect_status "$what" 0
  expect_hello_started "$what" "$want"
done <<EOF
mvdsv - mvdsv
fteqw,qwsv - qwsv
fteqw-sv,mvdsv - mvdsv
fteqwsv - fteqwsv
fteqw - fteqw
- - none
mvdsv my-engine my-engine
fteqw-sv,mvdsv - mvdsv 6
mvdsv,qwsv - no-fte 7
- - no-fte 7
mvdsv,fteqw-sv - fteqw-sv 7
mvdsv,fteqw - fteqw 7
mvdsv my-engine my-engine 7
EOF
rm -f "$quake/HELLO/qwprogs.dat"

# Debian's engines lie in /usr/games, which is not on every PATH: a fake one
# there is found.
if [ -n "$in_games" ]; then
  make_fake "$tmp/games/quakespasm"
  run "$quake" "$sys" "$in_games" "$tmp/games" "$quake/QUAKE.EXE" -game hello
  expect_status "QUAKE.EXE with an engine in /usr/games" 0
  expect_hello_started "QUAKE.EXE with an engine in /usr/games" "quakespasm"
  # Debian's darkplaces-server there runs a patch of the shareware data
  # that the quakespasm beside it refuses.
  make_fake "$tmp/games/darkplaces-server"
  rm -f "$shareware/id1/pak1.pak"
  run "$shareware" "$sys" "$in_games" "$tmp/games" "$shareware/QUAKE.EXE" -game hello
  expect_status "QUAKE.EXE with darkplaces-server in /usr/games" 0
  expect_record "QUAKE.EXE with darkplaces-server in /usr/games" "prog=darkplaces-server
cwd=$shareware_real
arg=-basedir
arg=$shareware_real
arg=-game
arg=hello$(no_master_words darkplaces-server)"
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
QUAKE.EXE QUAKE.EXE: no Quake engine found (looked for quakespasm, ironwail, vkquake, fteqw, darkplaces, darkplaces-sdl, darkplaces-glx, darkplaces-server, darkplaces-dedicated); install one with: sudo apt-get install darkplaces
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
  # After a compile with warnings the bridge waits for a key, showing the
  # summary and the keys; after one without messages it does not wait.
  keys_line="E edit at the message's line, V view all output, Enter back to the menu"
  compile_on_terminal() {
    (cd "$written" && TMPDIR=$tmp/kept FAKE_LOG=$tmp/log FAKE_WRITE=$written/progs.dat FAKE_SAY=$1 PATH=$tmp/all:$sys \
      "$timeout" "$2" "$script" -qec "$tools/QCCDOS.EXE" /dev/null)
  }
  printf 'progs.dat\r\n' >"$written/PROGS.SRC"
  output=$(printf '\n' | compile_on_terminal 'w.qc:3: warning: w' 10 2>&1)
  status=$?
  expect_status "QCCDOS.EXE after warnings on a terminal" 0
  case $output in
    *"QCCDOS.EXE: 0 errors, 1 warning; first: w.qc line 3"*"$keys_line"*) ;;
    *) fail "QCCDOS.EXE after warnings on a terminal did not show the summary and the keys: $output" ;;
  esac
  # Ended in its wait by the terminal's end, it leaves nothing behind: the
  # bridge's pid is noted, and its end awaited, not a time.
  rm -f "$tmp/bridge.pid"
  (cd "$written" && TMPDIR=$tmp/kept FAKE_LOG=$tmp/log FAKE_WRITE=$written/progs.dat FAKE_SAY='w.qc:3: warning: w' \
    PATH=$tmp/all:$sys "$timeout" 2 "$script" -qec "sh -c 'echo \$\$ >$tmp/bridge.pid; exec $tools/QCCDOS.EXE'" \
    /dev/null) < <(sleep 4) >/dev/null 2>&1
  status=$?
  [ "$status" -eq 124 ] || fail "QCCDOS.EXE after warnings on a terminal did not wait (exit status $status)"
  if [ -s "$tmp/bridge.pid" ]; then
    for _ in $(seq 200); do kill -0 "$(cat "$tmp/bridge.pid")" 2>/dev/null || break; sleep 0.05; done
    ! kill -0 "$(cat "$tmp/bridge.pid")" 2>/dev/null || fail "QCCDOS.EXE runs on after its terminal ended"
  else
    fail "QCCDOS.EXE on a terminal never started"
  fi
  [ -z "$(ls -A "$tmp/kept")" ] || fail "QCCDOS.EXE ended in its wait left its kept output: $(ls -A "$tmp/kept")"
  output=$(compile_on_terminal 'Compile Complete' 3 < <(sleep 5) 2>&1)
  status=$?
  expect_status "QCCDOS.EXE after a compile without messages on a terminal" 0
  case $output in *"$keys_line"* | *"Press Enter"*) fail "QCCDOS.EXE waited after a clean compile: $output" ;; esac
  rm "$written/PROGS.SRC"
else
  skip "the bridges on a terminal" "script(1) is missing"
fi

finish bridges_test "all checks passed"
