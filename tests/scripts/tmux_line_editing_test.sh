#!/bin/bash
# DOS line editing typed on a real terminal: Backspace (0x7F, 0x08, Ctrl-S),
# Esc and Ctrl-A, Ctrl-D and Ctrl-F recalling from the last line entered,
# ignored control keys and arrow keys; what the screen shows after each key
# and which answer the shell acted on.
source "$(dirname "${BASH_SOURCE[0]}")/tmux_lib.sh" || exit 1

make_drive
make_patch MYMOD ../progs.dat defs.qc subs.qc weapons.qc

HEAD="Zorvane v0.8 Beta

Starting up.....

PROGS.SRC not found..."
MENU="Available .QC Files:
      DEFS      SUBS   WEAPONS


$MENU_LINES
Enter choice: "

start_shell editing "$WORK/c/QUAKE" molp
expect_screen 72 5 <<<"$HEAD
$PATCH_PROMPT"

# First answer: typed, cut back, cleared, typed again; a wrong patch.
keys wrongx
expect_rows_from 5 78 5 <<<"${PATCH_PROMPT}wrongx"
expect_shell_mode
hexkeys 7f
expect_rows_from 5 77 5 <<<"${PATCH_PROMPT}wrong"
hexkeys 1b
expect_rows_from 5 72 5 <<<"$PATCH_PROMPT"
# Backspace on an empty line leaves the prompt alone.
hexkeys 7f 08
keys mymodx
expect_rows_from 5 78 5 <<<"${PATCH_PROMPT}mymodx"
hexkeys 0d
expect_screen 72 8 <<EOF
$HEAD
${PATCH_PROMPT}mymodx

PROGS.SRC not found...
$PATCH_PROMPT
EOF

# Second answer built from the first: two characters, the rest, one off,
# then Ctrl-F again brings back only what lies beyond the cursor.
hexkeys 04 04
expect_rows_from 8 74 8 <<<"${PATCH_PROMPT}my"
hexkeys 06
expect_rows_from 8 78 8 <<<"${PATCH_PROMPT}mymodx"
hexkeys 7f
expect_rows_from 8 77 8 <<<"${PATCH_PROMPT}mymod"
hexkeys 06
expect_rows_from 8 78 8 <<<"${PATCH_PROMPT}mymodx"
hexkeys 08
expect_rows_from 8 77 8 <<<"${PATCH_PROMPT}mymod"
hexkeys 0d
expect_screen 14 12 <<<"$MENU"
expect_eq "TALMEX.INI" "$(cat "$WORK/c/QUAKE/TALMEX.INI")" $'C:\\QUAKE\r\nC:\\QUAKE\\MYMOD\r'

keys e
hexkeys 0d
expect_rows_from 12 39 13 <<<"Enter choice: e
$EDIT_PROMPT"
# The template is the last line entered anywhere: the menu's answer.
hexkeys 06
expect_rows_from 13 40 13 <<<"${EDIT_PROMPT}e"
hexkeys 01
expect_rows_from 13 39 13 <<<"$EDIT_PROMPT"
# Ctrl-B, Tab and Ctrl-N are not typed.
keys we
hexkeys 02 09 0e
keys apons.qc
expect_rows_from 13 49 13 <<<"${EDIT_PROMPT}weapons.qc"
hexkeys 0d
expect_rows_from 13 39 16 <<EOF
${EDIT_PROMPT}weapons.qc
Incorrect QC File...

$EDIT_PROMPT
EOF
hexkeys 04
expect_rows_from 16 40 16 <<<"${EDIT_PROMPT}w"
hexkeys 06
expect_rows_from 16 49 16 <<<"${EDIT_PROMPT}weapons.qc"
hexkeys 7f 08 13
expect_rows_from 16 46 16 <<<"${EDIT_PROMPT}weapons"
[ -e "$WORK/edit.log" ] && fail "the editor ran before the answer was accepted"
# An arrow key's sequence is swallowed whole; the line stays "weapons".
hexkeys 1b 5b 44 0d
wait_for_file "$WORK/edit.log"
expect_screen 14 12 <<<"$MENU"
expect_eq "editor's directory and arguments" "$(cat "$WORK/edit.log")" "$WORK/c/QUAKE/MYMOD|WEAPONS.QC"

keys q
hexkeys 0d
wait_exit
expect_eq "exit code" "$EXIT_CODE" 0
expect_mode_restored
echo "ok: line editing at the patch and edit prompts"
