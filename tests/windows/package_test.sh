#!/usr/bin/env bash
# The Windows zip from cpack holds talmex.exe and the bridges as built, stripped, the demo
# patches, README.txt (the README's Windows steps first) and LICENSE.txt with CR LF line
# ends; and every Windows program of the build needs no DLL beyond the system's.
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
cmp -s "$tmp/unpacked/talmex.exe" "$build/talmex.exe" || fail "the zip's talmex.exe is not the built one"
for program in talmex.exe tools/EDIT.COM tools/QCCDOS.EXE tools/QUAKE.EXE; do
  sections=$("$objdump" -h "$tmp/unpacked/$program" 2>&1) || fail "objdump cannot read the zip's $program"
  grep -q ' \.debug_' <<<"$sections" && fail "the zip's $program keeps its debug sections"
done
diff -r "$tmp/unpacked/demo" "$TALMEX_SOURCE_DIR/demo" -x .gitattributes >"$tmp/demo.diff" ||
  fail "the zip's demo\\ is not the demo patches: $(cat "$tmp/demo.diff")"

# Text for Windows: every line ends CR LF, once. README.txt begins with the
# steps of the README's Windows section and holds the whole README besides.
for text in README.txt LICENSE.txt; do
  file=$tmp/unpacked/$text
  [ -s "$file" ] || { fail "the zip has no $text"; continue; }
  [ "$(grep -c $'\r$' "$file")" -eq "$(wc -l <"$file")" ] || fail "$text has lines that do not end CR LF"
  grep -q $'\r\r' "$file" && fail "$text has a line that ends CR CR LF"
done
tr -d '\r' <"$tmp/unpacked/LICENSE.txt" | cmp -s - "$TALMEX_SOURCE_DIR/LICENSE" || fail "LICENSE.txt is not LICENSE"
readme=$(tr -d '\r' <"$tmp/unpacked/README.txt")
steps='    copy C:\Zorvane\tools\QUAKE.EXE C:\Quake\
    cd /d C:\Quake
    C:\Zorvane\talmex.exe'
case ${readme:0:600} in
  "Zorvane 0.8 for Windows"$'\n\n'"To install it on Windows"*"$steps"*) ;;
  *) fail "README.txt does not begin with the Windows steps: ${readme:0:600}" ;;
esac
grep -qF 'set TALMEX_DRIVES=Q=C:\Quake;T=C:\Zorvane\tools' <<<"$readme" || fail "README.txt does not give TALMEX_DRIVES"
while IFS= read -r heading; do
  grep -qxF -- "$heading" <<<"$readme" || fail "README.txt lacks the README's \"$heading\""
done < <(grep '^## ' "$TALMEX_SOURCE_DIR/README.md" | grep -vx '## Windows')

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
