#!/usr/bin/env bash
# An installed talmex finds the bridges beside its bin/ however it was
# started: by its path, absolute or relative, by a bare name along PATH, or
# through a link; the path it finds shows in --help's cp line.
set -uo pipefail

binary=${TALMEX_BINARY:?TALMEX_BINARY is not set}
source "$(dirname "${BASH_SOURCE[0]}")/check_lib.sh" || exit 1

# As the shell sees it, links in the temporary directory's own path followed.
prefix=$(cd "$tmp" && pwd -P)/opt/zorvane
mkdir -p "$prefix/bin" "$prefix/share/talmex/tools" "$tmp/links" "$tmp/elsewhere" "$tmp/decoy"
cp "$binary" "$prefix/bin/talmex"
for bridge in EDIT.COM QCCDOS.EXE QUAKE.EXE; do
  printf '#!/bin/sh\n' >"$prefix/share/talmex/tools/$bridge"
done
ln -s ../opt/zorvane/bin/talmex "$tmp/links/talmex"
# Named like the shell but no program: a search along PATH passes it by.
printf 'not a program\n' >"$tmp/decoy/talmex"
# A copy without bridges beside it gives the packaged place.
mkdir -p "$tmp/bare/bin"
cp "$binary" "$tmp/bare/bin/talmex"

installed="  cp $prefix/share/talmex/tools/QUAKE.EXE ~/quake/"
packaged="  cp /usr/share/talmex/tools/QUAKE.EXE ~/quake/"

# started WANT CWD PATH COMMAND: talmex --help run as COMMAND (its argv[0])
# from CWD with PATH gives the cp line WANT.
started() {
  local want=$1 cwd=$2 path=$3 command=$4 line
  line=$(cd "$cwd" && env -i LC_ALL=C PATH="$path" bash -c "exec $command --help" </dev/null 2>&1 | grep '^  cp ')
  [ "$line" = "$want" ] || fail "started as \"$command\" in $cwd with PATH=$path: \"$line\", wanted \"$want\""
}

started "$installed" "$tmp" /usr/bin:/bin "$prefix/bin/talmex"
started "$installed" "$prefix/bin" /usr/bin:/bin ./talmex
started "$installed" "$tmp/elsewhere" /usr/bin:/bin ../opt/zorvane/bin/talmex
started "$installed" "$tmp" "$tmp/decoy:$tmp/elsewhere:$prefix/bin:/usr/bin:/bin" talmex
started "$installed" "$prefix/bin" "$tmp/decoy::/usr/bin:/bin" talmex
started "$installed" "$tmp" "$tmp/links:/usr/bin:/bin" talmex
started "$installed" "$tmp/elsewhere" /usr/bin:/bin ../links/talmex
started "$packaged" "$tmp" /usr/bin:/bin "$tmp/bare/bin/talmex"
started "$packaged" "$tmp" "$tmp/bare/bin:/usr/bin:/bin" talmex

finish installed_bridges_test "the bridges found beside bin/ by path, by a name along PATH and through a link"
