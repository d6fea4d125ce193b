#!/bin/bash
# A list of 300 long names on a real 80x25 terminal: the menu keeps its
# heading, commands and prompt on the screen, shows the rows that fit and
# one line on the rest; "?" at "E" pages through them all, and a file
# beyond the rows shown still opens by its name.
source "$(dirname "${BASH_SOURCE[0]}")/tmux_lib.sh" || exit 1

make_drive
dir=$WORK/c/QUAKE/bigmod
mkdir -p "$dir"
printf '../progs.dat\r\n' >"$dir/progs.src"
for ((i = 300; i >= 1; i--)); do
  name=$(printf 'source_file_%03d' "$i")
  printf '\t%s.qc\r\n' "$name" >>"$dir/progs.src"
  echo "float ${name}_x;" >"$dir/$name.qc"
done

# Four names of two fields a row: SOURCE_FILE_001 to _004 on the first.
row() {
  local first=$1 n line=""
  for ((n = first; n < first + 4; n++)); do line+=$(printf '%20s' "$(printf 'SOURCE_FILE_%03d' "$n")"); done
  echo "$line"
}

start_shell fits "$WORK/c/QUAKE" molp
expect_rows_from 5 72 5 <<<"$PATCH_PROMPT"
keys bigmod
hexkeys 0d
# Ten full rows and three names fit above the line on the rest; the
# status line's row stays free though there is no PROGS.DAT yet.
MENU_SCREEN="Available .QC Files:
$(for ((r = 0; r < 10; r++)); do row $((1 + 4 * r)); done)
$(printf '%20s%20s%20s' SOURCE_FILE_041 SOURCE_FILE_042 SOURCE_FILE_043)
... 257 more: ? at <E>dit shows them all


$MENU_LINES
Enter choice:"
expect_screen 14 23 <<<"$MENU_SCREEN"

keys e
hexkeys 0d
expect_rows_from 24 39 24 <<<"$EDIT_PROMPT"
keys '?'
hexkeys 0d
# A screenful: 22 full rows and three names below the heading, the wait on
# the last row.
expect_screen 25 24 <<<"Available .QC Files:
$(for ((r = 0; r < 22; r++)); do row $((1 + 4 * r)); done)
$(printf '%20s%20s%20s' SOURCE_FILE_089 SOURCE_FILE_090 SOURCE_FILE_091)
Press <ENTER> for more..."
for page in 2 3; do
  hexkeys 0d
  expect_rows_from 24 25 24 <<<"Press <ENTER> for more..."
done
hexkeys 0d
# The last 27 names below the last wait, then "E" asks again.
expect_rows_from 16 39 24 <<<"Press <ENTER> for more...
$(for ((r = 0; r < 6; r++)); do row $((274 + 4 * r)); done)
$(printf '%20s%20s%20s' SOURCE_FILE_298 SOURCE_FILE_299 SOURCE_FILE_300)
$EDIT_PROMPT"
keys source_file_299
hexkeys 0d
expect_screen 14 23 <<<"$MENU_SCREEN"
keys q
hexkeys 0d
wait_exit
expect_eq "exit code" "$EXIT_CODE" 0
expect_eq "file edited" "$(cat "$WORK/edit.log")" "$dir|source_file_299.qc"
echo ok
