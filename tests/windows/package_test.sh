#!/usr/bin/env bash
# The Windows zip from cpack holds talmex.exe and the bridges as built and the README, and
# every Windows program of the build needs no DLL beyond the system's.
set -uo pipefail

build=${TALMEX_BUILD_DIR:?TALMEX_BUILD_DIR is not set}
objdump=${TALMEX_OBJDUMP:?TALMEX_OBJDUMP is not set}
source "${TALMEX_SOURCE_DIR:?TALMEX_SOURCE_DIR is not set}/tests/scripts/check_lib.sh"

cpack_one ZIP zip
mkdir "$tmp/unpacked"
(cd "$tmp/unpacked" && cmake -E tar xf "$package") || fail "cannot unpack $package"

for bridge in EDIT.COM QCCDOS.EXE QUAKE.EXE; do
  cmp -s "$tmp/unpacked/tools/$bridge" "$build/tools/$bridge" || fail "the zip's tools/$bridge is not the built one"
done
cmp -s "$tmp/unpacked/README.md" "$TALMEX_SOURCE_DIR/README.md" || fail "the zip's README.md is not the README"
cmp -s "$tmp/unpacked/talmex.exe" "$build/talmex.exe" || fail "the zip's talmex.exe is not the built one"

# Linked statically: no C++ runtime, GCC or thread DLL beside the programs.
system_dlls=' kernel32.dll msvcrt.dll shell32.dll user32.dll advapi32.dll ntdll.dll '
programs=0
while IFS= read -r -d '' program; do
  programs=$((programs + 1))
  while read -r dll; do
    case $system_dlls in
      *" ${dll,,} "*) ;;
      *) fail "${program#"$build"/} needs $dll" ;;
    esac
  done < <("$objdump" -p "$program" | sed -n 's/^\tDLL Name: //p')
done < <(find "$build" -path "$build/wine-prefix" -prune -o \( -name '*.exe' -o -name '*.EXE' -o -name '*.COM' \) \
  -type f -print0)
[ "$programs" -ge 5 ] || fail "found only $programs Windows programs in $build"

finish package_test "$(basename "$package") holds talmex.exe, the bridges and the README; $programs programs need only system DLLs"
