#!/usr/bin/env bash
# The Debian package as debian/ builds it, from a copy of the tree in this
# test's own directory and without the package's test run (this suite is
# that run): its files and fields, its autopkgtests run on the unpacked
# package, and lintian --pedantic on the binary and the source package with
# no error and no warning, and no other tag the README does not explain.
set -uo pipefail

source_dir=${TALMEX_SOURCE_DIR:?TALMEX_SOURCE_DIR is not set}
source "$(dirname "${BASH_SOURCE[0]}")/check_lib.sh"
for tool in dpkg-buildpackage dpkg-checkbuilddeps dpkg-parsechangelog dpkg-deb dh; do
  command -v "$tool" >/dev/null 2>&1 || skip_all package_test "$tool is missing (dpkg-dev, debhelper)"
done

copy=$tmp/zorvane
mkdir "$copy"
# What a build left in the tree stays out, also a package build's own.
tar -C "$source_dir" --exclude=./.git --exclude=./build --exclude='./build-*' --exclude='./obj-*' \
  --exclude='./debian/*debhelper*' --exclude=./debian/zorvane --exclude=./debian/tmp --exclude=./debian/files \
  --exclude='./debian/*.substvars' -cf - . | tar -C "$copy" -xf - || fail "cannot copy $source_dir"
if ! missing=$(cd "$copy" && dpkg-checkbuilddeps -Pnocheck 2>&1); then
  skip_all package_test "the build dependencies are not installed: $missing"
fi

version=$(dpkg-parsechangelog -l "$copy/debian/changelog" -S Version)
project=$(sed -n 's/^project(Zorvane VERSION \([0-9.]*\) .*/\1/p' "$source_dir/CMakeLists.txt")
[ "$version" = "$project" ] || fail "debian/changelog has $version, CMakeLists.txt $project"

# A clean environment: nothing of a surrounding build (its make, its flags)
# reaches this one.
jobs=$(nproc)
[ "$jobs" -le 6 ] || jobs=6
mkdir "$tmp/home"
if ! (cd "$copy" && env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME="$tmp/home" LC_ALL=C.UTF-8 \
  DEB_BUILD_OPTIONS="nocheck parallel=$jobs" DEB_BUILD_PROFILES=nocheck \
  timeout 500 dpkg-buildpackage -us -uc) >"$tmp/build.log" 2>&1; then
  echo "FAIL: dpkg-buildpackage -us -uc failed:
$(tail -n 40 "$tmp/build.log")" >&2
  exit 1
fi
arch=$(dpkg --print-architecture)
deb=$tmp/zorvane_${version}_$arch.deb
changes=$tmp/zorvane_${version}_$arch.changes
[ -f "$deb" ] && [ -f "$changes" ] && [ -f "$tmp/zorvane_$version.dsc" ] ||
  { echo "FAIL: the build made no .deb, .dsc and .changes: $(ls "$tmp")" >&2; exit 1; }

dpkg-deb -c "$deb" >"$tmp/contents" || fail "dpkg-deb -c cannot read $deb"
while read -r mode entry; do
  grep -Eq "^$mode .* \./$entry\$" "$tmp/contents" || fail "the package has no $mode ./$entry:
$(cat "$tmp/contents")"
done <<'ENTRIES'
-rwxr-xr-x usr/bin/talmex
-rwxr-xr-x usr/share/talmex/tools/EDIT.COM
-rwxr-xr-x usr/share/talmex/tools/QCCDOS.EXE
-rwxr-xr-x usr/share/talmex/tools/QUAKE.EXE
-rw-r--r-- usr/share/man/man1/talmex.1.gz
-rw-r--r-- usr/share/doc/zorvane/copyright
-rw-r--r-- usr/share/doc/zorvane/changelog.gz
-rw-r--r-- usr/share/doc/zorvane/README.md.gz
-rw-r--r-- usr/share/talmex/demo/hello/PROGS.SRC
-rw-r--r-- usr/share/talmex/demo/arena/progs.src
ENTRIES

while read -r field want; do
  value=$(dpkg-deb -f "$deb" "$field")
  case $value in
    *"$want"*) ;;
    *) fail "the package's $field is '$value', wanted it to hold '$want'" ;;
  esac
done <<FIELDS
Version $version
Section devel
Depends libc6
Depends libstdc++6
Recommends fteqcc
Suggests darkplaces | quakespasm
FIELDS

# The autopkgtests, on the unpacked package: its talmex first on PATH finds
# its bridges and demo beside it, as the installed one does.
dpkg-deb -x "$deb" "$tmp/root" || fail "dpkg-deb -x cannot unpack $deb"
tests=$(sed -n 's/^Tests: *//p' "$copy/debian/tests/control")
[ -n "$tests" ] || fail "debian/tests/control names no test"
for test in $tests; do
  if [ "$test" = compile-demo ] && ! command -v fteqcc >/dev/null 2>&1; then
    skip "autopkgtest $test" "fteqcc is missing"
    continue
  fi
  mkdir "$tmp/autopkgtest-$test"
  if ! log=$(env PATH="$tmp/root/usr/bin:/usr/bin:/bin" AUTOPKGTEST_TMP="$tmp/autopkgtest-$test" \
    ZORVANE_VERSION="$version" timeout 120 "$copy/debian/tests/$test" 2>&1); then
    fail "autopkgtest $test failed:
$log"
  fi
done

if ! command -v lintian >/dev/null 2>&1; then
  skip lintian "lintian is missing"
else
  # lintian leaves files of its own in $TMPDIR: they go with the test's directory.
  TMPDIR=$tmp lintian -I -E --pedantic "$changes" >"$tmp/lintian" 2>"$tmp/lintian.err"
  status=$?
  [ "$status" -eq 0 ] || fail "lintian exited with $status: $(cat "$tmp/lintian" "$tmp/lintian.err")"
  grep -E '^[EW]: ' "$tmp/lintian" && fail "lintian reports errors or warnings (above)"
  # Any other tag stays only with its reason in the README.
  while read -r tag; do
    grep -qF -- "$tag" "$source_dir/README.md" || fail "lintian's tag $tag is not explained in the README"
  done < <(sed -n 's/^[A-Z]: [^:]*: \([a-z0-9-]*\).*/\1/p' "$tmp/lintian" | sort -u)
fi

finish package_test "$(basename "$deb") and its source package: contents, fields, autopkgtests, lintian"
