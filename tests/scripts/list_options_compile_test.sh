#!/usr/bin/env bash
# The real fteqcc through the shell on a folder of three lists, PROGS.SRC,
# csprogs.src and menu.src: "C" on MYMOD\SRC\MENU.SRC (and on CSPROGS.SRC)
# compiles that list with the -D names of its options file, which choose its
# output under #ifdef; the file so chosen is written, the other is not, and
# the bridge sums up fteqcc's warning in the list's own file.
set -uo pipefail
binary=${TALMEX_BINARY:?TALMEX_BINARY is not set}
source "$(dirname "${BASH_SOURCE[0]}")/check_lib.sh" || exit 1
fteqcc=$(command -v fteqcc) ||
  skip_all list_options_compile_test "fteqcc is not installed (scripts/setup installs it)"

c=$tmp/c
quake=$c/QUAKE
src=$quake/MYMOD/SRC
mkdir -p "$c/TOOLS" "$quake/id1" "$src" "$tmp/home" "$tmp/bin"
cp "$TALMEX_TOOLS_DIR/QCCDOS.EXE" "$TALMEX_TOOLS_DIR/EDIT.COM" "$c/TOOLS/"
cp "$TALMEX_TOOLS_DIR/QUAKE.EXE" "$quake/QUAKE.EXE"
# fteqcc alone of the compilers on the shell's PATH.
ln -s "$fteqcc" "$c/TOOLS/fteqcc"
printf 'C:\\QUAKE\r\n' >"$quake/TALMEX.INI"

# Each list's output under #ifdef: the name its options define, or the one
# it writes without them. (#pragma PROGS_DAT: Debian's fteqcc has no
# #output.)
list() {
  printf '#ifdef %s\r\n#pragma PROGS_DAT "%s"\r\n#else\r\n#pragma PROGS_DAT "%s"\r\n#endif\r\n#include "%s"\r\n' \
    "$2" "$3" "$4" "$5" >"$src/$1"
}
printf '../progs.dat\r\nworld.qc\r\n' >"$src/PROGS.SRC"
printf 'void() main = {};\n' >"$src/world.qc"
list menu.src MENU_RELEASE ../menu.dat ../menu_test.dat menu.qc
printf -- '-DMENU_RELEASE\t-Wall\r\n' >"$src/MENU.OPT"
printf 'void() m_init = {};\n\nfloat() m_value = {};\n' >"$src/menu.qc"
list csprogs.src FULL ../csprogs.dat ../csprogs_lite.dat cs.qc
printf -- '  -DFULL  \r\n-DIGNORED\r\n' >"$src/CSPROGS.OPT"
printf 'void() CSQC_Init = {};\nfloat() cs_value = {};\n' >"$src/cs.qc"

# compile NAME ANSWER: the shell in QUAKE, ANSWER at the patch prompt, "C"
# once the menu shows, "Q" once it is back; the screen in $tmp/NAME.screen.
compile() { one_choice "$c" "$tmp/$1.screen" "$2" C; }

while IFS='|' read -r name answer written unwritten summary; do
  compile "$name" "$answer"
  screen=$(tr -d '\r\033' <"$tmp/$name.screen")
  [ -s "$quake/MYMOD/$written" ] || fail "$name: \"C\" wrote no MYMOD/$written:
$(tail -n 25 <<<"$screen")"
  [ ! -e "$quake/MYMOD/$unwritten" ] || fail "$name: \"C\" wrote MYMOD/$unwritten, the output without the options"
  [ ! -e "$quake/MYMOD/progs.dat" ] || fail "$name: \"C\" compiled PROGS.SRC"
  grep -qF -- "$summary" <<<"$screen" || fail "$name: the bridge did not say \"$summary\":
$(tail -n 25 <<<"$screen")"
done <<'EOF'
menu|mymod\src\menu.src|menu.dat|menu_test.dat|QCCDOS.EXE: 0 errors, 1 warning; first: MENU.QC line 3
client|mymod\src\csprogs.src|csprogs.dat|csprogs_lite.dat|QCCDOS.EXE: 0 errors, 1 warning; first: CS.QC line 2
EOF

finish list_options_compile_test "MENU.SRC and CSPROGS.SRC compiled with \"C\" by fteqcc with their .OPT files' -D \
names, into the outputs those names choose"
