#!/bin/bash
# The menu's rows of names on a real 80-column terminal: eight names fill a
# row, so its line end leaves an empty line; a ninth starts a second row; no
# names leave the heading alone. Each with and without PROGS.DAT, whose
# state every pass of the menu looks up afresh; then eight and nine names of
# every length up to eight, whose host files and progs.src are in lower
# case as on Linux.
source "$(dirname "${BASH_SOURCE[0]}")/tmux_lib.sh" || exit 1

make_drive
EIGHT=(zzzzzzzz.qc items.qc ai2.qc Z9.qc a.qc weapons.qc b_x.qc ai.qc)
make_patch EIGHT progs.dat "${EIGHT[@]}"
make_patch NINE progs.dat "${EIGHT[@]}" defs.qc
make_patch NONE progs.dat "// no sources yet"
# make_lower_patch NAME BASE...: progs.src and BASE.qc in lower case.
make_lower_patch() {
  local dir=$WORK/c/QUAKE/$1 base
  shift
  mkdir -p "$dir"
  printf 'progs.dat\r\n' >"$dir/progs.src"
  for base in "$@"; do
    printf '%s.qc\r\n' "$base" >>"$dir/progs.src"
    echo "void() ${base}_f = {};" >"$dir/$base.qc"
  done
}
LOWER=(alpha beta charlie1 d echo foxtrot golf_2 hotel)
make_lower_patch lower8 "${LOWER[@]}"
make_lower_patch lower9 "${LOWER[@]}" india
ROW_OF_LOWER="     ALPHA      BETA  CHARLIE1         D      ECHO   FOXTROT    GOLF_2     HOTEL"
# Files below the patch directory: a name of more than eight characters
# takes two fields, on a row of its own when the first has no room for it.
mkdir -p "$WORK/c/QUAKE/LONG/AI" "$WORK/c/QUAKE/LONG/MONSTERS"
make_patch LONG progs.dat a.qc b.qc c.qc d.qc e.qc f.qc x.qc ai/fight.qc monsters/x.qc
ROW_OF_PATHS_1="         A     FIGHT         B         C         D         E         F          "
ROW_OF_PATHS_2="          MONSTERS\\X         X"

MENU="$MENU_LINES
Enter choice: "
ROW_OF_EIGHT="         A        AI       AI2       B_X     ITEMS   WEAPONS        Z9  ZZZZZZZZ"
ROW_OF_NINE="         A        AI       AI2       B_X      DEFS     ITEMS   WEAPONS        Z9"

# make_dat PATCH SIZE STAMP
make_dat() {
  head -c "$2" /dev/zero >"$WORK/c/QUAKE/$1/PROGS.DAT"
  TZ=UTC touch -d "$3" "$WORK/c/QUAKE/$1/PROGS.DAT"
}

redraw() { hexkeys 0d; }

# switch_to PROMPT_ROW PATCH: the W command, answered with PATCH.
switch_to() {
  keys w
  hexkeys 0d
  expect_rows_from "$1" 72 "$1" <<<"$PATCH_PROMPT"
  keys "$2"
  hexkeys 0d
}

start_shell rows "$WORK/c/QUAKE" molp
expect_rows_from 5 72 5 <<<"$PATCH_PROMPT"
keys eight
hexkeys 0d

expect_screen 14 13 <<EOF
Available .QC Files:
$ROW_OF_EIGHT



$MENU
EOF
expect_eq "heading" "$(row_exact 0)" "Available .QC Files: "
expect_eq "full row" "$(row_exact 1)" "$ROW_OF_EIGHT"

make_dat EIGHT 512 "1999-08-05 09:07:30"
redraw
expect_screen 14 14 <<EOF
Available .QC Files:
$ROW_OF_EIGHT


PROGS.DAT (512 bytes) last modified on 8-05-1999 at 09:07

$MENU
EOF

switch_to 15 nine
expect_screen 14 13 <<EOF
Available .QC Files:
$ROW_OF_NINE
  ZZZZZZZZ


$MENU
EOF
expect_eq "second row" "$(row_exact 2)" "  ZZZZZZZZ"

make_dat NINE 12345 "2003-12-31 23:59:58"
redraw
expect_screen 14 14 <<EOF
Available .QC Files:
$ROW_OF_NINE
  ZZZZZZZZ

PROGS.DAT (12345 bytes) last modified on 12-31-2003 at 23:59

$MENU
EOF

# The status line follows the PROGS.DAT that is there now.
rm "$WORK/c/QUAKE/NINE/PROGS.DAT"
redraw
expect_screen 14 13 <<EOF
Available .QC Files:
$ROW_OF_NINE
  ZZZZZZZZ


$MENU
EOF

switch_to 14 NONE
expect_screen 14 12 <<EOF
Available .QC Files:



$MENU
EOF

make_dat NONE 0 "2000-01-01 00:00:00"
redraw
expect_screen 14 13 <<EOF
Available .QC Files:


PROGS.DAT (0 bytes) last modified on 1-01-2000 at 00:00

$MENU
EOF

switch_to 14 lower9
expect_screen 14 13 <<EOF
Available .QC Files:
$ROW_OF_LOWER
     INDIA


$MENU
EOF
expect_eq "full row of lower-case names" "$(row_exact 1)" "$ROW_OF_LOWER"

switch_to 14 lower8
expect_screen 14 13 <<EOF
Available .QC Files:
$ROW_OF_LOWER



$MENU
EOF
expect_eq "full row of lower-case names" "$(row_exact 1)" "$ROW_OF_LOWER"

switch_to 14 long
expect_screen 14 13 <<EOF
Available .QC Files:
$ROW_OF_PATHS_1
$ROW_OF_PATHS_2


$MENU
EOF
expect_eq "row filled up before a long name" "$(row_exact 1)" "$ROW_OF_PATHS_1"
expect_eq "long name in two fields" "$(row_exact 2)" "$ROW_OF_PATHS_2"

keys q
hexkeys 0d
wait_exit
expect_eq "exit code" "$EXIT_CODE" 0
echo "ok: rows of eight, nine, no names and paths, with and without PROGS.DAT, of upper- and lower-case files"
