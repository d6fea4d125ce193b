#!/usr/bin/env bash
# The same sources give the same Windows programs and zip: two builds in
# directories of different paths, one with another umask and time zone,
# compared byte for byte.
set -uo pipefail

source "${TALMEX_SOURCE_DIR:?TALMEX_SOURCE_DIR is not set}/tests/scripts/check_lib.sh" || exit 1
command -v x86_64-w64-mingw32-g++-posix >/dev/null || skip_all reproducible_test "mingw-w64 is not installed (scripts/setup installs it)"

build() {
  cmake -S "$TALMEX_SOURCE_DIR" -B "$1" -DCMAKE_TOOLCHAIN_FILE="$TALMEX_SOURCE_DIR/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DTALMEX_TESTS=OFF >"$1.log" 2>&1 &&
    cmake --build "$1" -j 8 >>"$1.log" 2>&1 || fail "the build in $1 failed: $(tail -20 "$1.log")"
}
# One after the other, so that anything taken from the clock differs.
one=$tmp/one
two="$tmp/the second build"
build "$one"
sleep 1
(umask 077 && TZ=Pacific/Kiritimati build "$two")

sums=
for file in talmex.exe tools/EDIT.COM tools/QCCDOS.EXE tools/QUAKE.EXE "zorvane-${TALMEX_RELEASE:?TALMEX_RELEASE is not set}-windows-x86_64.zip"; do
  [ -s "$one/$file" ] || { fail "the build made no $file"; continue; }
  cmp -s "$one/$file" "$two/$file" || fail "$file differs between two builds: $(cmp "$one/$file" "$two/$file" 2>&1)"
  sums+=$'\n'"$(cd "$one" && sha256sum "$file")"
done

finish reproducible_test "two builds gave the same bytes:$sums"
