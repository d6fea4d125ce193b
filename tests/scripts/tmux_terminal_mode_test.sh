#!/bin/bash
# The terminal is left as the shell found it on every way out: quitting
# from the menu, a runtime error, a SIGTERM while a line is being typed, a
# child that leaves the terminal raw, and Ctrl-C in a pause.
# While the shell reads a line the terminal neither echoes nor edits.
source "$(dirname "${BASH_SOURCE[0]}")/tmux_lib.sh" || exit 1

make_drive
make_patch MYMOD progs.dat defs.qc
INI=$WORK/c/QUAKE/TALMEX.INI
MENU_PROMPT_ROW=12

to_menu() {
  keys mymod
  hexkeys 0d
  expect_rows_from $MENU_PROMPT_ROW 14 $MENU_PROMPT_ROW <<<"Enter choice: "
}

# Quit: the farewell alone on the screen, exit code 0.
start_shell quit "$WORK/c/QUAKE" molp
expect_rows_from 5 72 5 <<<"$PATCH_PROMPT"
expect_shell_mode
to_menu
expect_shell_mode
quit_with_farewell

# A read-only TALMEX.INI is read at start-up, but rewriting it after the
# patch question fails: access denied, error 5.
printf 'C:\\QUAKE\r\nC:\\QUAKE\\OLD\r\n' >"$INI"
chmod a-w "$INI"
start_shell ioerror "$WORK/c/QUAKE" molp
expect_rows_from 4 72 4 <<<"$PATCH_PROMPT"
keys mymod
hexkeys 0d
wait_exit
expect_eq "exit code after the failed rewrite" "$EXIT_CODE" 5
expect_screen 0 7 <<EOF
Zorvane v0.8 Beta

Starting up.....

${PATCH_PROMPT}mymod

*
EOF
[[ $(tmx capture-pane -p -t "$TARGET" -S 6 -E 6) =~ ^"Runtime error 005 at "[0-9A-F]{4}:[0-9A-F]{4}"."$ ]] ||
  fail "runtime error line"
expect_eq "TALMEX.INI untouched" "$(cat "$INI")" $'C:\\QUAKE\r\nC:\\QUAKE\\OLD\r'
expect_mode_restored
chmod u+w "$INI"

# SIGTERM while half a line is typed at the menu.
start_shell term "$WORK/c/QUAKE" molp
expect_rows_from 4 72 4 <<<"$PATCH_PROMPT"
to_menu
keys ed
expect_rows_from $MENU_PROMPT_ROW 16 $MENU_PROMPT_ROW <<<"Enter choice: ed"
expect_shell_mode
kill -TERM "$(cat "$CASE/pid")"
wait_exit
expect_eq "exit code after SIGTERM" "$EXIT_CODE" $((128 + 15))
expect_mode_restored

# A child gets the terminal as found; one that leaves it raw does not spoil
# the shell's own input or the mode it leaves behind.
touch "$WORK/edit.raw"
start_shell child "$WORK/c/QUAKE" molp
expect_rows_from 4 72 4 <<<"$PATCH_PROMPT"
to_menu
keys m
hexkeys 0d
wait_for_file "$WORK/edit.log"
expect_eq "editor's arguments" "$(cat "$WORK/edit.log")" "$WORK/c/QUAKE/MYMOD|PROGS.SRC"
expect_eq "terminal mode given to the editor" "$(cat "$WORK/edit.stty")" "$(cat "$CASE/stty.before")"
expect_rows_from $MENU_PROMPT_ROW 14 $MENU_PROMPT_ROW <<<"Enter choice: "
expect_shell_mode
keys x
expect_rows_from $MENU_PROMPT_ROW 15 $MENU_PROMPT_ROW <<<"Enter choice: x"
hexkeys 7f
keys q
hexkeys 0d
wait_exit
expect_eq "exit code after the editor" "$EXIT_CODE" 0
expect_mode_restored
rm "$WORK/edit.raw"

# Ctrl-C outside line input, in the ten-second pause after a confirmed
# compile: the shell ends at once with 255.
: >"$WORK/c/QUAKE/MYMOD/PROGS.DAT"
start_shell break "$WORK/c/QUAKE" molp
expect_rows_from 4 72 4 <<<"$PATCH_PROMPT"
keys mymod
hexkeys 0d
confirm_compile
hexkeys 03
wait_exit
expect_eq "exit code after Ctrl-C in the pause" "$EXIT_CODE" 255
expect_mode_restored
echo "ok: terminal mode restored after Q, runtime error 005, SIGTERM, a raw child and Ctrl-C"
