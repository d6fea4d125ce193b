#!/usr/bin/env bash
# The Debian packages as a sponsor and a user make them, from a copy of the
# tree in this test's own directory and without the package's test run
# (this suite is that run): the source package in the 3.0 (quilt) format
# from scripts/source-package, with every file git tracks, and the .deb of
# dpkg-buildpackage -b alone; the .deb's files and fields, its autopkgtests
# run on the unpacked package, and lintian --pedantic on both .changes with
# no error and no warning, and no other tag docs/PACKAGING.md does not explain.
set -uo pipefail

source_dir=${TALMEX_SOURCE_DIR:?TALMEX_SOURCE_DIR is not set}
source "$(dirname "${BASH_SOURCE[0]}")/check_lib.sh" || exit 1
for tool in dpkg-buildpackage dpkg-checkbuilddeps dpkg-parsechangelog dpkg-deb dpkg-source dh xz; do
  command -v "$tool" >/dev/null 2>&1 || skip_all package_test "$tool is missing (dpkg-dev, debhelper)"
done

copy=$tmp/zorvane
# The tree as it stands, committed in a clone of its own: scripts/source-package
# takes the upstream tarball from a commit. An unpacked source package has
# no git: its tree is copied, less what a build left in it.
top=$(git -C "$source_dir" rev-parse --show-toplevel 2>/dev/null) && [ "$top" -ef "$source_dir" ] && checkout=yes || checkout=
if [ -n "$checkout" ]; then
  { git init -q "$copy" && git -C "$copy" fetch -q "$source_dir" HEAD && git -C "$copy" checkout -q FETCH_HEAD &&
    git -C "$source_dir" diff --binary HEAD | git -C "$copy" apply --index --allow-empty &&
    { git -C "$copy" diff --cached --quiet ||
      git -C "$copy" -c user.name=package_test -c user.email=package_test@example.org commit -qm 'The tree as it stands'; }
  } >"$tmp/git.log" 2>&1 || { echo "FAIL: cannot commit the tree in a clone: $(cat "$tmp/git.log")" >&2; exit 1; }
else
  mkdir "$copy"
  tar -C "$source_dir" --exclude=./build --exclude='./build-*' --exclude='./obj-*' \
    --exclude='./debian/*debhelper*' --exclude=./debian/zorvane --exclude=./debian/tmp --exclude=./debian/files \
    --exclude='./debian/*.substvars' -cf - . | tar -C "$copy" -xf - || fail "cannot copy $source_dir"
fi
if ! missing=$(cd "$copy" && dpkg-checkbuilddeps -Pnocheck 2>&1); then
  skip_all package_test "the build dependencies are not installed: $missing"
fi

version=$(dpkg-parsechangelog -l "$copy/debian/changelog" -S Version)
upstream=${version#*:}
upstream=${upstream%-*}
project=$(sed -n 's/^project(Zorvane VERSION \([0-9.]*\) .*/\1/p' "$source_dir/CMakeLists.txt")
[ "$upstream" = "$project" ] || fail "debian/changelog has $version, CMakeLists.txt $project"
[ "$upstream" != "$version" ] || fail "debian/changelog's $version has no Debian revision"
# scripts/source-package takes a release's tarball from its release commit:
# the clone makes one of its own, as a release is made, the version set in
# project() and in debian/changelog's top entry in one commit. The package
# then names a release the tree's files never named, which every place that
# shows the version must follow.
if [ -n "$checkout" ]; then
  release=$project.1
  sed -i "s/^project(Zorvane VERSION $project /project(Zorvane VERSION $release /" "$copy/CMakeLists.txt"
  sed -i "1s/^zorvane ($upstream-/zorvane ($release-/" "$copy/debian/changelog"
  git -C "$copy" -c user.name=package_test -c user.email=package_test@example.org commit -qam "Release $release" ||
    { echo "FAIL: cannot make the release commit in the clone" >&2; exit 1; }
  version=$(dpkg-parsechangelog -l "$copy/debian/changelog" -S Version)
  upstream=$release
  [ "${version%-*}" = "$release" ] ||
    fail "the clone's debian/changelog has $version, wanted $release-N"
fi
# An unpacked source package's upstream tarball: its tree before any build,
# without its debian/.
[ -n "$checkout" ] || tar -C "$tmp" --exclude=zorvane/debian -cJf "$tmp/zorvane_$upstream.orig.tar.xz" zorvane ||
  fail "cannot pack the upstream tarball"

# A clean environment: nothing of a surrounding build (its make, its flags)
# or of the user's git configuration reaches this one.
jobs=$(nproc)
[ "$jobs" -le 6 ] || jobs=6
mkdir "$tmp/home"
in_copy() {
  (cd "$copy" && env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME="$tmp/home" LC_ALL=C.UTF-8 \
    DEB_BUILD_OPTIONS="nocheck parallel=$jobs" DEB_BUILD_PROFILES=nocheck timeout 280 "$@")
}
arch=$(dpkg --print-architecture)
changes=zorvane_${version}_$arch.changes
deb=zorvane_${version}_$arch.deb

# The binary package alone, from a tree with no upstream tarball beside it.
if ! in_copy dpkg-buildpackage -us -uc -b >"$tmp/build-binary.log" 2>&1; then
  echo "FAIL: dpkg-buildpackage -us -uc -b failed:
$(tail -n 40 "$tmp/build-binary.log")" >&2
  exit 1
fi
mkdir "$tmp/binary"
mv "$tmp/$changes" "$tmp/$deb" "$tmp"/zorvane*.buildinfo "$tmp"/zorvane-dbgsym_*.deb "$tmp/binary/" ||
  { echo "FAIL: dpkg-buildpackage -b made no $changes and $deb: $(ls "$tmp")" >&2; exit 1; }

# The source and binary packages: in a checkout as the README says, else
# from the upstream tarball made above.
if [ -n "$checkout" ]; then
  in_copy scripts/source-package >"$tmp/build.log" 2>&1
else
  in_copy dpkg-buildpackage -us -uc >"$tmp/build.log" 2>&1
fi || { echo "FAIL: the source and binary packages failed:
$(tail -n 40 "$tmp/build.log")" >&2; exit 1; }
dsc=zorvane_$version.dsc
[ -f "$tmp/$deb" ] && [ -f "$tmp/$changes" ] && [ -f "$tmp/$dsc" ] ||
  { echo "FAIL: the build made no .deb, .dsc and .changes: $(ls "$tmp")" >&2; exit 1; }
cmp -s "$tmp/$deb" "$tmp/binary/$deb" || fail "the two builds made different packages from one tree"

# A sponsor's source package: quilt, the upstream tarball and the Debian
# one; the .changes names it with the .deb (autopkgtest finds its source there).
grep -qx 'Format: 3.0 (quilt)' "$tmp/$dsc" || fail "$dsc is not in the 3.0 (quilt) format: $(cat "$tmp/$dsc")"
while read -r made file; do
  grep -Eq "^ [0-9a-f]{32} [0-9]+ (.* )?$file\$" "$tmp/$made" || fail "$made does not list $file:
$(cat "$tmp/$made")"
done <<LISTS
$dsc zorvane_$upstream.orig.tar.xz
$dsc zorvane_$version.debian.tar.xz
$changes $dsc
$changes $deb
LISTS
# Unpacked, the source package holds exactly the files git tracks.
if dpkg-source -x --no-copy --skip-patches "$tmp/$dsc" "$tmp/unpacked" >"$tmp/unpack.log" 2>&1; then
  if [ -n "$checkout" ]; then
    (cd "$tmp/unpacked" && find . \( -type f -o -type l \) -printf '%P\n' | LC_ALL=C sort) >"$tmp/unpacked.list"
    git -C "$copy" ls-files | LC_ALL=C sort >"$tmp/tracked.list"
    cmp -s "$tmp/tracked.list" "$tmp/unpacked.list" || fail "the source package differs from git ls-files (< git only, > package only):
$(diff "$tmp/tracked.list" "$tmp/unpacked.list" | grep '^[<>]')"
  else
    skip "source package against git ls-files" "$source_dir is no git checkout (an unpacked source package)"
  fi
else
  fail "dpkg-source -x cannot unpack $dsc: $(cat "$tmp/unpack.log")"
fi
deb=$tmp/$deb

dpkg-deb -c "$deb" >"$tmp/contents" || fail "dpkg-deb -c cannot read $deb"
while read -r mode entry; do
  grep -Eq "^$mode .* \./$entry\$" "$tmp/contents" || fail "the package has no $mode ./$entry:
$(cat "$tmp/contents")"
done <<'ENTRIES'
-rwxr-xr-x usr/bin/talmex
-rwxr-xr-x usr/libexec/talmex/talmex-bridge
lrwxrwxrwx usr/share/talmex/tools/EDIT.COM -> ../../../libexec/talmex/talmex-bridge
lrwxrwxrwx usr/share/talmex/tools/QCCDOS.EXE -> ../../../libexec/talmex/talmex-bridge
lrwxrwxrwx usr/share/talmex/tools/QUAKE.EXE -> ../../../libexec/talmex/talmex-bridge
-rw-r--r-- usr/share/man/man1/talmex.1.gz
-rw-r--r-- usr/share/doc/zorvane/copyright
-rw-r--r-- usr/share/doc/zorvane/changelog.Debian.gz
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
  for made in "$tmp/$changes" "$tmp/binary/$changes"; do
    # lintian leaves files of its own in $TMPDIR: they go with the test's directory.
    TMPDIR=$tmp lintian -I -E --pedantic "$made" >"$tmp/lintian" 2>"$tmp/lintian.err"
    status=$?
    [ "$status" -eq 0 ] || fail "lintian $made exited with $status: $(cat "$tmp/lintian" "$tmp/lintian.err")"
    grep -E '^[EWIP]: ' "$tmp/lintian" && fail "lintian reports errors, warnings, info or pedantic tags on $made (above)"
    # An experimental tag stays only with its reason in docs/PACKAGING.md.
    while read -r tag; do
      grep -qF -- "$tag" "$source_dir/docs/PACKAGING.md" || fail "lintian's tag $tag is not explained in docs/PACKAGING.md"
    done < <(sed -n 's/^[A-Z]: [^:]*: \([a-z0-9-]*\).*/\1/p' "$tmp/lintian" | sort -u)
  done
fi

finish package_test "$dsc (3.0 (quilt), every tracked file) and $(basename "$deb"), also from -b alone: contents, fields, autopkgtests, lintian"
