#!/usr/bin/env bash
# The demo patches compile with the real fteqcc through the compiler bridge,
# into a PROGS.DAT in the patch directory itself; a syntax error shows
# fteqcc's own message and leaves the old PROGS.DAT as it was.
set -uo pipefail

source_dir=${TALMEX_SOURCE_DIR:?TALMEX_SOURCE_DIR is not set}
bridge=$source_dir/tools/QCCDOS.EXE
fteqcc=$(command -v fteqcc) || {
  echo "FAIL: fteqcc is not installed (scripts/setup installs it)" >&2
  exit 1
}
source "$(dirname "${BASH_SOURCE[0]}")/check_lib.sh"

# compile DIR: the bridge in DIR, fteqcc's directory alone on PATH besides
# the basics, no terminal; sets $status and $output.
compile() {
  output=$(cd "$1" && PATH="$(dirname "$fteqcc"):/usr/bin:/bin" timeout 60 "$bridge" 2>&1 </dev/null)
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
  [ "$(cksum <"$dat")" = "$before" ] || fail "the failed compile changed PROGS.DAT"
  [ "$(stat -c %Y "$dat")" = "$stamp" ] || fail "the failed compile wrote PROGS.DAT again"
fi

finish demo_compile_test "$patches demo patches compile; a syntax error keeps PROGS.DAT"
