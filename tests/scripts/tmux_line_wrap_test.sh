#!/bin/bash
# Answers longer than the rest of the row: the echo wraps at column 80 at
# once, as on DOS, so Enter after a full row leaves an empty line; Backspace
# and Esc erase across the wrap, also after the screen has scrolled; at most
# 126 characters are taken.
source "$(dirname "${BASH_SOURCE[0]}")/tmux_lib.sh" || exit 1

make_drive
make_patch MYMOD ../progs.dat defs.qc

ABC=abcdefghijklmnopqrstuvwxyz0123456789
TYPED=$ABC$ABC$ABC$ABC  # 144 characters, of which 126 are taken
LINE=${TYPED:0:126}

start_shell wrap "$WORK/c/QUAKE" molp
expect_rows_from 5 72 5 <<<"$PATCH_PROMPT"

type_across_the_wrap
hexkeys 1b
expect_rows_from 5 72 5 <<<"$PATCH_PROMPT"
keys mymod
hexkeys 0d
expect_rows_from 12 14 12 <<<"Enter choice: "

keys e
hexkeys 0d
expect_rows_from 13 39 13 <<<"$EDIT_PROMPT"
keys "$TYPED"
expect_rows_from 13 5 15 <<EOF
$EDIT_PROMPT${LINE:0:41}
${LINE:41:80}
${LINE:121:5}
EOF
hexkeys 7f 7f 7f 7f 7f
expect_rows_from 13 0 15 <<EOF
$EDIT_PROMPT${LINE:0:41}
${LINE:41:80}
EOF
hexkeys 08
expect_rows_from 13 79 14 <<EOF
$EDIT_PROMPT${LINE:0:41}
${LINE:41:79}
EOF
keys "${LINE:120:1}"
expect_rows_from 13 0 15 <<EOF
$EDIT_PROMPT${LINE:0:41}
${LINE:41:80}
EOF
# Enter right after a full row: its line end gives an empty row.
hexkeys 0d
expect_rows_from 13 39 18 <<EOF
$EDIT_PROMPT${LINE:0:41}
${LINE:41:80}

Incorrect QC File...

$EDIT_PROMPT
EOF

# The recalled line wraps the same way; Esc clears both rows.
hexkeys 06
expect_rows_from 18 0 20 <<EOF
$EDIT_PROMPT${LINE:0:41}
${LINE:41:80}
EOF
hexkeys 1b
expect_rows_from 18 39 18 <<<"$EDIT_PROMPT"

# Down to the last row, where a wrap scrolls the screen.
keys x
hexkeys 0d
keys y
hexkeys 0d
expect_rows_from 18 39 24 <<EOF
${EDIT_PROMPT}x
Incorrect QC File...

${EDIT_PROMPT}y
Incorrect QC File...

$EDIT_PROMPT
EOF
keys "${TYPED:0:45}"
expect_rows_from 17 4 24 <<EOF
${EDIT_PROMPT}x
Incorrect QC File...

${EDIT_PROMPT}y
Incorrect QC File...

$EDIT_PROMPT${TYPED:0:41}
${TYPED:41:4}
EOF
hexkeys 7f 7f 7f 7f 7f
expect_rows_from 23 79 23 <<<"$EDIT_PROMPT${TYPED:0:40}"
hexkeys 1b
expect_rows_from 20 39 23 <<EOF
${EDIT_PROMPT}y
Incorrect QC File...

$EDIT_PROMPT
EOF
keys defs
hexkeys 0d
wait_for_file "$WORK/edit.log"
expect_rows_from 12 14 12 <<<"Enter choice: "
expect_eq "editor's arguments" "$(cat "$WORK/edit.log")" "$WORK/c/QUAKE/MYMOD|DEFS.QC"

quit_with_farewell
echo "ok: long answers wrap and erase across the wrap"
