#!/usr/bin/env bash
# `cpack -G DEB` makes a Debian package holding talmex, the bridges and the
# manual page, with its dependencies filled in.
set -uo pipefail

build=${TALMEX_BUILD_DIR:?TALMEX_BUILD_DIR is not set}
source "$(dirname "${BASH_SOURCE[0]}")/check_lib.sh"
if ! command -v dpkg-deb >/dev/null 2>&1; then
  skip_all cpack_test "dpkg-deb is missing; no Debian package can be built here"
fi

cpack_one DEB deb
deb=$package

dpkg-deb -c "$deb" >"$tmp/contents" || fail "dpkg-deb -c cannot read $deb"
for entry in ./usr/bin/talmex ./usr/share/talmex/tools/EDIT.COM ./usr/share/talmex/tools/QCCDOS.EXE \
  ./usr/share/talmex/tools/QUAKE.EXE; do
  grep -Eq "^-rwxr-xr-x .* $entry\$" "$tmp/contents" || fail "the package has no executable $entry:
$(cat "$tmp/contents")"
done
grep -q ' ./usr/share/man/man1/talmex.1' "$tmp/contents" || fail "the package has no manual page"

while read -r field want; do
  value=$(dpkg-deb -f "$deb" "$field")
  case $value in
    *"$want"*) ;;
    *) fail "the package's $field is '$value', wanted it to hold '$want'" ;;
  esac
done <<'FIELDS'
Package zorvane
Version 0.8
Maintainer @
Depends libc6
Recommends fteqcc
FIELDS
# The package asks for the shared C++ runtime exactly when talmex needs it:
# the normal build links it in, the sanitizer build cannot.
depends=$(dpkg-deb -f "$deb" Depends)
if readelf -d "$build/talmex" | grep -q 'NEEDED.*libstdc++'; then
  case $depends in
    *libstdc++6*) ;;
    *) fail "talmex needs libstdc++ but the package's Depends is '$depends'" ;;
  esac
else
  case $depends in
    *libstdc++*) fail "talmex has the C++ runtime linked in but the package's Depends is '$depends'" ;;
  esac
fi

finish cpack_test "$(basename "$deb") holds talmex, the bridges and talmex.1"
