#!/usr/bin/env bash
# "T" through the shell on QuakeWorld progs in FTE's own format (version 7
# in the first four bytes of qwprogs.dat, little-endian) with only mvdsv
# there: one line says that mvdsv cannot load them and what would, and mvdsv
# is never started. The same progs in id's format (version 6) start it.
set -uo pipefail
binary=${TALMEX_BINARY:?TALMEX_BINARY is not set}
source "$(dirname "${BASH_SOURCE[0]}")/check_lib.sh" || exit 1
# An FTE server of the machine's own, on the PATH the shell gets or where
# Debian puts engines, would be the one started.
for dir in /usr/bin /bin /usr/games; do
  for fte in "$dir"/fteqw*; do
    [ -e "$fte" ] && skip_all fte_format_progs_test "$fte is installed, and would load the progs"
  done
done

c=$tmp/c
quake=$c/QUAKE
mkdir -p "$c/TOOLS" "$quake/id1" "$quake/MYQW/SRC" "$tmp/home"
cp "$TALMEX_TOOLS_DIR/QCCDOS.EXE" "$TALMEX_TOOLS_DIR/EDIT.COM" "$c/TOOLS/"
cp "$TALMEX_TOOLS_DIR/QUAKE.EXE" "$quake/QUAKE.EXE"
printf 'C:\\QUAKE\r\n' >"$quake/TALMEX.INI"
printf '../qwprogs.dat\r\nworld.qc\r\n' >"$quake/MYQW/SRC/PROGS.SRC"
printf 'void() main = {};\n' >"$quake/MYQW/SRC/world.qc"
# A stand-in for mvdsv that records that it ran.
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >"%s/mvdsv.args"\n' "$tmp" >"$c/TOOLS/mvdsv"
chmod +x "$c/TOOLS/mvdsv"

# play NAME VERSION: qwprogs.dat of that version, made by hand, then the
# shell on MYQW\SRC, "T" once the menu shows, "Q" once it is back; the
# screen in $tmp/NAME.screen.
play() {
  printf "\\$(printf %03o "$2")\\0\\0\\0\\x32\\x12\\0\\0" >"$quake/MYQW/qwprogs.dat"
  rm -f "$tmp/mvdsv.args"
  one_choice "$c" "$tmp/$1.screen" 'myqw\src' T
}

play fte 7
line="QUAKE.EXE: C:\\QUAKE\\MYQW\\QWPROGS.DAT is in FTE's own format (version 7), which mvdsv and qwsv cannot load, \
and no FTE server was found (looked for fteqw-sv, fteqwsv, fteqw); install FTE's server, fteqw-sv, along PATH, or \
name it in TALMEX_ENGINE"
# Not a terminal: the bridge's line stays whole.
tr -d '\r' <"$tmp/fte.screen" | grep -qxF -- "$line" || fail "version 7: \"T\" did not say
$line
--- screen:
$(tr -d '\033' <"$tmp/fte.screen" | tail -n 20)"
[ ! -e "$tmp/mvdsv.args" ] || fail "version 7: \"T\" started mvdsv with: $(cat "$tmp/mvdsv.args")"

play id 6
grep -qxF -- MYQW "$tmp/mvdsv.args" 2>/dev/null || fail "version 6: \"T\" did not start mvdsv on MYQW:
$(tr -d '\033' <"$tmp/id.screen" | tail -n 20)"

finish fte_format_progs_test "FTE-format qwprogs.dat said and kept from mvdsv; id's format started it"
