#!/usr/bin/env bash
# scripts/source-package in a throwaway repository of its own: the upstream
# tarball of a release comes from the commit that set the version in
# project(), the same bytes whenever and however it is made; a version
# without such a commit, or with files outside debian/ changed since it, is
# refused in one line and nothing is built. dpkg-buildpackage is a stand-in
# that records its call.
set -uo pipefail

source_dir=${TALMEX_SOURCE_DIR:?TALMEX_SOURCE_DIR is not set}
source "$(dirname "${BASH_SOURCE[0]}")/check_lib.sh" || exit 1
for tool in git dpkg-parsechangelog xz; do
  command -v "$tool" >/dev/null 2>&1 || skip_all source_package_test "$tool is missing (scripts/setup installs it)"
done

repo=$tmp/zorvane
mkdir -p "$repo/scripts" "$repo/debian" "$tmp/bin"
cp "$source_dir/scripts/source-package" "$repo/scripts/"
cat >"$tmp/bin/dpkg-buildpackage" <<EOF
#!/bin/sh
echo "\$*" >>"$tmp/built"
EOF
chmod +x "$tmp/bin/dpkg-buildpackage"
export PATH="$tmp/bin:$PATH"
# Nothing of the user's git configuration takes part.
export GIT_CONFIG_GLOBAL=/dev/null GIT_CONFIG_SYSTEM=/dev/null HOME=$tmp
git init -q "$repo" || { echo "FAIL: git init" >&2; exit 1; }

# entry VERSION: debian/changelog with VERSION alone.
entry() {
  printf 'zorvane (%s) unstable; urgency=medium\n\n  * A release.\n\n -- A <a@example.org>  Sat, 02 Jan 2027 10:00:00 +0000\n' \
    "$1" >"$repo/debian/changelog"
}
cmake_version() { printf 'cmake_minimum_required(VERSION 3.25)\nproject(Zorvane VERSION %s LANGUAGES CXX)\n' "$1" >"$repo/CMakeLists.txt"; }
commit() {
  git -C "$repo" add -A && git -C "$repo" -c user.name=t -c user.email=t@example.org commit -qm "$1" --date="$2" ||
    fail "cannot commit: $1"
}
# package NAME: scripts/source-package in the checkout, its status,
# output and errors kept as NAME.
package() {
  rm -f "$tmp/built"
  (cd "$repo" && scripts/source-package -b >"$tmp/$1.out" 2>"$tmp/$1.err")
  echo $? >"$tmp/$1.status"
}
# refused NAME TARBALL: the run NAME ended with 1, one line on its errors,
# no tarball TARBALL and no build.
refused() {
  [ "$(cat "$tmp/$1.status")" = 1 ] || fail "$1: exit status $(cat "$tmp/$1.status"), wanted 1"
  [ "$(wc -l <"$tmp/$1.err")" = 1 ] || fail "$1: not one line: $(cat "$tmp/$1.err")"
  [ ! -e "$tmp/$2" ] || fail "$1: wrote $2"
  [ ! -e "$tmp/built" ] || fail "$1: dpkg-buildpackage ran"
}
# made NAME TARBALL: the run NAME wrote TARBALL and went on to the build.
made() {
  [ "$(cat "$tmp/$1.status")" = 0 ] || fail "$1: exit status $(cat "$tmp/$1.status"): $(cat "$tmp/$1.err")"
  [ -s "$tmp/$2" ] || fail "$1: no $2"
  [ "$(cat "$tmp/built" 2>/dev/null)" = "-us -uc -b" ] || fail "$1: dpkg-buildpackage was not run with -us -uc -b"
}
# held TARBALL FILE TEXT: the tarball's FILE holds TEXT.
held() {
  [ "$(tar -xJOf "$tmp/$1" "$2" 2>/dev/null)" = "$3" ] || fail "$1: $2 is not \"$3\": $(tar -tJf "$tmp/$1" 2>&1)"
}

# The release of 0.8, then a Debian revision of it alone.
cmake_version 0.8
echo one >"$repo/main.txt"
entry 0.8-1
commit "Release 0.8" 2027-01-01T10:00:00Z
package first
made first zorvane_0.8.orig.tar.xz
held zorvane_0.8.orig.tar.xz zorvane-0.8/main.txt one
tar -tJf "$tmp/zorvane_0.8.orig.tar.xz" | grep -q '^zorvane-0.8/debian' && fail "the tarball holds debian/"
mv "$tmp/zorvane_0.8.orig.tar.xz" "$tmp/first.tar.xz"

entry 0.8-2
commit "Debian revision 2" 2027-01-03T10:00:00Z
# Later, elsewhere in time, under another umask: the same bytes.
(umask 077 && export TZ=Pacific/Kiritimati && package revision)
made revision zorvane_0.8.orig.tar.xz
cmp -s "$tmp/first.tar.xz" "$tmp/zorvane_0.8.orig.tar.xz" ||
  fail "the tarball of 0.8 made from its second Debian revision differs from the first"
rm -f "$tmp/zorvane_0.8.orig.tar.xz"

# A Debian entry for 0.9 before any commit sets 0.9.
entry 0.9-1
commit "A changelog entry ahead of its release" 2027-01-04T10:00:00Z
package unreleased
refused unreleased zorvane_0.9.orig.tar.xz
grep -qF "0.9" "$tmp/unreleased.err" || fail "the refusal does not name the version: $(cat "$tmp/unreleased.err")"

# The release commit of 0.9 is found among later ones that changed only
# debian/.
echo two >"$repo/main.txt"
cmake_version 0.9
commit "Release 0.9" 2027-01-05T10:00:00Z
entry 0.9-2
commit "Debian revision 2 of 0.9" 2027-01-06T10:00:00Z
package second
made second zorvane_0.9.orig.tar.xz
held zorvane_0.9.orig.tar.xz zorvane-0.9/main.txt two
rm -f "$tmp/zorvane_0.9.orig.tar.xz"

# Work after the release is no part of it.
echo three >"$repo/main.txt"
commit "Work after 0.9" 2027-01-07T10:00:00Z
package moved
refused moved zorvane_0.9.orig.tar.xz

# Nor is what is not committed.
git -C "$repo" reset -q --hard HEAD~1
echo four >"$repo/main.txt"
package uncommitted
refused uncommitted zorvane_0.9.orig.tar.xz

finish source_package_test "a release's tarball comes from its release commit, the same bytes later; an unreleased version, later work and uncommitted changes are refused in one line"
