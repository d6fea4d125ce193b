#!/usr/bin/env bash
# `cmake --install` puts talmex, the bridges and the manual page where a Linux
# program's files go, and the installed talmex answers --version and --help.
set -uo pipefail

build=${TALMEX_BUILD_DIR:?TALMEX_BUILD_DIR is not set}
source "$(dirname "${BASH_SOURCE[0]}")/check_lib.sh"

if ! log=$(DESTDIR=$tmp/stage cmake --install "$build" --prefix /usr 2>&1); then
  echo "FAIL: cmake --install failed:
$log" >&2
  exit 1
fi
root=$tmp/stage/usr

for program in bin/talmex share/talmex/tools/EDIT.COM share/talmex/tools/QCCDOS.EXE \
  share/talmex/tools/QUAKE.EXE; do
  if [ ! -f "$root/$program" ] || [ ! -x "$root/$program" ]; then
    fail "$program is not installed as an executable file"
  fi
done
for file in share/man/man1/talmex.1 share/talmex/demo/hello/PROGS.SRC \
  share/talmex/demo/arena/progs.src; do
  [ -s "$root/$file" ] || fail "$file is not installed"
done

# The installed bridges are the bridges, byte for byte.
for bridge in EDIT.COM QCCDOS.EXE QUAKE.EXE; do
  cmp -s "$root/share/talmex/tools/$bridge" "${TALMEX_SOURCE_DIR:?}/tools/$bridge" ||
    fail "the installed $bridge differs from tools/$bridge"
done

# The manual page formats without warnings and covers what a user looks for.
page=$root/share/man/man1/talmex.1
if ! command -v groff >/dev/null 2>&1; then
  skip "the manual page's text" "groff is missing"
elif [ -s "$page" ]; then
  warnings=$(groff -man -Tutf8 -ww -z "$page" 2>&1)
  [ -z "$warnings" ] || fail "groff warns about talmex.1: $warnings"
  text=$(groff -man -Tutf8 -P-cbou "$page" 2>/dev/null)
  for heading in NAME SYNOPSIS DESCRIPTION OPTIONS KEYS ENVIRONMENT FILES BRIDGES "EXIT STATUS"; do
    grep -qx "$heading" <<<"$text" || fail "talmex.1 has no section $heading"
  done
  for word in MOLP --help --version TALMEX_DRIVES PATH TALMEX.INI PROGS.SRC PROGS.DAT Ctrl-S Ctrl-F 255; do
    grep -qF -- "$word" <<<"$text" || fail "talmex.1 does not mention $word"
  done
fi

# The installed program runs from anywhere, without the build tree.
talmex=$root/bin/talmex
if [ -x "$talmex" ]; then
  output=$(cd "$tmp" && timeout 10 "$talmex" --version 2>&1 </dev/null)
  status=$?
  [ "$status" -eq 0 ] || fail "talmex --version exited with $status: $output"
  case $output in
    *"0.8 Beta"*) ;;
    *) fail "talmex --version printed: $output" ;;
  esac
  output=$(cd "$tmp" && timeout 10 "$talmex" --help 2>&1 </dev/null)
  status=$?
  [ "$status" -eq 0 ] || fail "talmex --help exited with $status: $output"
  case $output in
    *MOLP*) ;;
    *) fail "talmex --help does not mention MOLP: $output" ;;
  esac
fi

finish install_test "talmex, the bridges and talmex.1 install under a prefix"
