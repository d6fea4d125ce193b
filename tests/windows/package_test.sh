#!/usr/bin/env bash
# The Windows zip of the build holds talmex.exe and the bridges as built, stripped, the demo
# patches, README.txt (a user's plain text) and LICENSE.txt with CR LF line ends; and every
# Windows program of the build needs no DLL beyond the system's.
set -uo pipefail

build=${TALMEX_BUILD_DIR:?TALMEX_BUILD_DIR is not set}
objdump=${TALMEX_OBJDUMP:?TALMEX_OBJDUMP is not set}
source "${TALMEX_SOURCE_DIR:?TALMEX_SOURCE_DIR is not set}/tests/scripts/check_lib.sh" || exit 1

package=${TALMEX_ZIP:?TALMEX_ZIP is not set}
[ -f "$package" ] || { echo "FAIL: the build made no $package" >&2; exit 1; }
mkdir "$tmp/unpacked"
(cd "$tmp/unpacked" && cmake -E tar xf "$package") || fail "cannot unpack $package"

for bridge in EDIT.COM QCCDOS.EXE QUAKE.EXE; do
  cmp -s "$tmp/unpacked/tools/$bridge" "$build/tools/$bridge" || fail "the zip's tools/$bridge is not the built one"
done
cmp -s "$tmp/unpacked/talmex.exe" "$build/talmex.exe" || fail "the zip's talmex.exe is not the built one"
for program in talmex.exe tools/EDIT.COM tools/QCCDOS.EXE tools/QUAKE.EXE; do
  sections=$("$objdump" -h "$tmp/unpacked/$program" 2>&1) || fail "objdump cannot read the zip's $program"
  grep -q ' \.debug_' <<<"$sections" && fail "the zip's $program keeps its debug sections"
done
diff -r "$tmp/unpacked/demo" "$TALMEX_SOURCE_DIR/demo" -x .gitattributes >"$tmp/demo.diff" ||
  fail "the zip's demo\\ is not the demo patches: $(cat "$tmp/demo.diff")"

# Text for Windows: every line ends CR LF, once.
for text in README.txt LICENSE.txt; do
  file=$tmp/unpacked/$text
  [ -s "$file" ] || { fail "the zip has no $text"; continue; }
  [ "$(grep -c $'\r$' "$file")" -eq "$(wc -l <"$file")" ] || fail "$text has lines that do not end CR LF"
  grep -q $'\r\r' "$file" && fail "$text has a line that ends CR CR LF"
done
tr -d '\r' <"$tmp/unpacked/LICENSE.txt" | cmp -s - "$TALMEX_SOURCE_DIR/LICENSE" || fail "LICENSE.txt is not LICENSE"

# README.txt is a user's text: plain, at most 78 columns, the steps to start,
# where the compiler comes from and how to name it, the exit codes.
readme=$(tr -d '\r' <"$tmp/unpacked/README.txt")
long=$(awk 'length > 78 { printf "%d: %s\n", NR, $0 }' <<<"$readme")
[ -z "$long" ] || fail "README.txt has lines over 78 columns: $long"
markup=$(grep -nE '`|^ *\||\|.*\||^#|\*\*|\]\(' <<<"$readme")
[ -z "$markup" ] || fail "README.txt holds Markdown: $markup"
steps='    copy C:\Zorvane\tools\QUAKE.EXE C:\Quake\
    cd /d C:\Quake
    C:\Zorvane\talmex.exe'
[[ $readme == "Zorvane ${TALMEX_RELEASE:?TALMEX_RELEASE is not set} for Windows"$'\n'* ]] || fail "README.txt does not begin with its title: ${readme:0:200}"
for want in "$steps" 'https://fte.triptohell.info/downloads' 'set TALMEX_QCC=' \
  'set TALMEX_DRIVES=Q=C:\Quake;T=C:\Zorvane\tools' 'darkplaces.exe' 'shareware pak0.pak' \
  $'\nReporting bugs\n' '255   after Ctrl-C'; do
  [[ $readme == *"$want"* ]] || fail "README.txt does not give \"$want\""
done
for developers in cmake ctest scripts/ mingw 'Wine prefix'; do
  grep -qiF -- "$developers" <<<"$readme" && fail "README.txt speaks of building or testing: $developers"
done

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

finish package_test "$(basename "$package") holds talmex.exe and the bridges stripped, the demo, README.txt and LICENSE.txt; $programs programs need only system DLLs"
