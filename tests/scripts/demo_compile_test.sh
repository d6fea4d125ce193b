#!/usr/bin/env bash
# The demo patches compile with the real fteqcc through the compiler bridge,
# into a PROGS.DAT in the patch directory itself; a syntax error shows
# fteqcc's own message and leaves the old PROGS.DAT as it was.
set -uo pipefail

source_dir=${TALMEX_SOURCE_DIR:?TALMEX_SOURCE_DIR is not set}
bridge=$TALMEX_TOOLS_DIR/QCCDOS.EXE
source "$(dirname "${BASH_SOURCE[0]}")/check_lib.sh" || exit 1
fteqcc=$(command -v fteqcc) || skip_all demo_compile_test "fteqcc is not installed (scripts/setup installs it)"

# compile DIR: the bridge in DIR, fteqcc's directory alone on PATH besides
# the basics, no terminal, the test's directory as the shell's drive C:;
# sets $status and $output.
compile() {
  output=$(cd "$1" && TALMEX_DRIVES=C=$tmp PATH="$(dirname "$fteqcc"):/usr/bin:/bin" timeout 60 "$bridge" 2>&1 \
    </dev/null)
  status=$?
}

# The compiled file, found as the shell finds it: without regard to case.
progs_dat() {
  find "$1" -maxdepth 1 -type f -iname progs.dat | head -n 1
}

patches=0
for source in "$source_dir"/demo/*/; do
  name=$(basename "$source")
  patches=$((patches + 1))
  dir=$tmp/$name
  cp -R "$source" "$dir"
  compile "$dir"
  if [ "$status" -ne 0 ]; then
    fail "$name: the compile failed with status $status:
$output"
    continue
  fi
  case $output in
    *"compiled progs went to"*) fail "$name: the bridge sent its output elsewhere:
$output" ;;
  esac
  case $output in
    *error*) fail "$name: fteqcc reported an error:
$output" ;;
  esac
  grep -qx '0 warnings' <<<"$output" || fail "$name: fteqcc gave warnings:
$output"
  # The system globals and fields lie in the order the Quake engine expects.
  case $output in
    *"Recognised progs as NetQuake server gamecode"*) ;;
    *) fail "$name: fteqcc did not recognise the progs as Quake's:
$output" ;;
  esac
  dat=$(progs_dat "$dir")
  if [ -z "$dat" ] || [ ! -s "$dat" ]; then
    fail "$name: no PROGS.DAT in the patch directory after the compile:
$(ls -la "$dir")"
  fi
done
[ "$patches" -ge 2 ] || fail "expected the demo patches in $source_dir/demo, found $patches"

# A syntax error: fteqcc's own message, a failure status, the old PROGS.DAT kept.
broken=$tmp/broken
cp -R "$source_dir/demo/hello" "$broken"
compile "$broken"
dat=$(progs_dat "$broken")
if [ "$status" -ne 0 ] || [ -z "$dat" ]; then
  fail "hello did not compile before the syntax error was put in: $output"
else
  before=$(cksum <"$dat")
  touch -d '2001-02-03 04:05' "$dat"
  stamp=$(stat -c %Y "$dat")
  printf '\nvoid() broken =\n{\n\tlocal float x;\n\tx = 1\n};\n' >>"$broken/client.qc"
  compile "$broken"
  [ "$status" -ne 0 ] || fail "a syntax error compiled with status 0:
$output"
  case $output in
    *"client.qc:"*"error"*) ;;
    *) fail "fteqcc's message for the syntax error was not shown:
$output" ;;
  esac
  # A plain typo is never blamed on the compiler's age.
  ! grep -qF -- "is probably too old" <<<"$output" || fail "a typo was blamed on an old fteqcc:
$output"
  grep -qxF -- "QCCDOS.EXE: fteqcc failed (exit status $status)." <<<"$output" || fail "the failure was not said:
$output"
  case $output in
    *$'\n'"QCCDOS.EXE: 1 error, 0 warnings; first: CLIENT.QC line "*) ;;
    *) fail "no summary of fteqcc's error:
$output" ;;
  esac
  [ "$(cksum <"$dat")" = "$before" ] || fail "the failed compile changed PROGS.DAT"
  [ "$(stat -c %Y "$dat")" = "$stamp" ] || fail "the failed compile wrote PROGS.DAT again"
fi

# An output whose folder is missing: fteqcc ends with 0 without writing it,
# and the bridge names the missing folder and fails.
missing=$tmp/missing
cp -R "$source_dir/demo/hello" "$missing"
{
  printf '../qsrc/ctf/progs.dat\r\n'
  tail -n +2 "$source_dir/demo/hello/PROGS.SRC"
} >"$missing/PROGS.SRC"
compile "$missing"
[ "$status" -eq 1 ] || fail "a compile into a missing folder ended with $status:
$output"
grep -qxF "QCCDOS.EXE: ..\QSRC\CTF does not exist: fteqcc could not write ..\QSRC\CTF\PROGS.DAT." <<<"$output" ||
  fail "the output that was not written was not said:
$output"

# ../progs.dat from a patch directly below the Quake directory puts the
# output into the Quake directory itself, where no game loads it: the bridge
# says so in one line, and on a terminal waits for Enter.
quake=$tmp/quake
mkdir -p "$quake/id1"
cp -R "$source_dir/demo/hello" "$quake/mod"
{
  printf '// QuakeC of a mod\r\n\r\n../progs.dat\r\n'
  tail -n +2 "$source_dir/demo/hello/PROGS.SRC"
} >"$quake/mod/PROGS.SRC"
compile "$quake/mod"
[ "$status" -eq 0 ] || fail "the patch with ../progs.dat did not compile: $output"
[ -s "$quake/progs.dat" ] || fail "no progs.dat in the Quake directory: $(ls "$quake")"
[ -z "$(progs_dat "$quake/mod")" ] || fail "a PROGS.DAT in the patch directory: $(ls "$quake/mod")"
note="QCCDOS.EXE: the compiled progs went to C:\\QUAKE\\PROGS.DAT, outside every game directory of C:\\QUAKE, \
so no game loads them; make PROGS.SRC name one inside a game directory, such as PROGS.DAT."
grep -qxF -- "$note" <<<"$output" || fail "the bridge did not say where the output went:
$output
--- wanted the line:
$note"
# The same list in mymod/src writes mymod/progs.dat, in a game directory:
# nothing to say.
mkdir "$quake/mymod"
cp -R "$quake/mod" "$quake/mymod/src"
rm -f "$quake/progs.dat"
compile "$quake/mymod/src"
[ "$status" -eq 0 ] || fail "mymod/src with ../progs.dat did not compile: $output"
[ -s "$quake/mymod/progs.dat" ] || fail "no progs.dat in mymod: $(ls "$quake/mymod")"
! grep -qF "compiled progs went to" <<<"$output" || fail "the bridge spoke of mymod/progs.dat:
$output"
if script=$(command -v script); then
  on_terminal() {
    (cd "$quake/mod" && TALMEX_DRIVES=C=$tmp PATH="$(dirname "$fteqcc"):/usr/bin:/bin" timeout "$1" "$script" -qec \
      "$bridge" /dev/null)
  }
  output=$(printf '\n' | on_terminal 60 2>&1)
  status=$?
  [ "$status" -eq 0 ] || fail "the compile on a terminal ended with $status: $output"
  # On the screen the note is broken between words at 80 columns, a path
  # after a slash; put back together, it is the line.
  rows=$(tr -d '\r' <<<"$output")
  joined=$(awk '{ out = out == "" ? $0 : out ~ /[\/\\]$/ ? out $0 : out " " $0 } END { print out }' <<<"$rows")
  grep -qF "$note" <<<"$joined" && grep -qF "Press Enter to return..." <<<"$output" ||
    fail "on a terminal the bridge did not show the note and ask for Enter: $output"
  wide=$(awk 'length($0) > 80' <<<"$rows")
  [ -z "$wide" ] || fail "on a terminal the bridge wrote rows wider than 80 columns: $wide"
  on_terminal 5 < <(sleep 8) >/dev/null 2>&1
  status=$?
  [ "$status" -eq 124 ] || fail "on a terminal the bridge did not wait for Enter after the note ($status)"
else
  skip "the note on a terminal" "script(1) is missing"
fi

finish demo_compile_test "$patches demo patches compile; a syntax error keeps PROGS.DAT; an output not written fails; output in no game directory is noted"
