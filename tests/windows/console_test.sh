#!/bin/bash
# talmex.exe on a Windows console: Wine's console in a tmux pane (Wine makes
# one on a Unix terminal). Keys arrive as console input events: typed
# characters, Backspace and Ctrl-S erase, also across the wrap at the
# console's 80 columns, keys that type nothing are ignored, a character
# beyond ASCII is typed and shown; the menu comes on a cleared screen;
# Ctrl-C at a prompt ends the shell with 255 and its line; Q ends it with
# the farewell and 0; the terminal is left as found. Alone on its console
# (Wine's console on a Unix terminal is the shell's own, as the window of a
# double-click in Explorer is), the shell keeps its last screen with one
# line until a key is pressed; Ctrl-C, which Wine's console sends as an
# event, ends it at once; started from cmd, which shares the console, it
# never waits. (Wine's console takes
# a lone Esc as the start of Alt and a key, so the Esc key is not tested.)
# The editor, a Windows stand-in, gets the console and gives it back. The
# compiler bridge's wait takes one key from the console, without Enter; a
# pager that cannot start is said in one line.
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/tmux_lib.sh" || exit 1

make_drive
make_patch MYMOD ../progs.dat defs.qc

# start_at_menu NAME: a new shell, asked for the patch again (TALMEX.INI is
# written once it was chosen), given MYMOD and up to the menu's prompt.
start_at_menu() {
  rm -f "$WORK/c/QUAKE/TALMEX.INI"
  start_shell "$1" "$WORK/c/QUAKE" molp
  expect_rows_from 5 72 5 <<<"$PATCH_PROMPT"
  keys mymod
  hexkeys 0d
  expect_rows_from 12 14 12 <<<"Enter choice: "
}

WAIT_LINE="Press any key to close this window . . ."
# close_window: the line that keeps the window comes and the shell waits on
# it; a key ends the wait.
close_window() {
  local deadline=$(($(now_ms) + WAIT_SECONDS * 1000))
  until tmx capture-pane -p -t "$TARGET" | grep -qxF "$WAIT_LINE"; do
    if [ "$(now_ms)" -gt "$deadline" ]; then
      fail "no line that keeps the window open"
      break
    fi
    sleep 0.05
  done
  sleep 0.5
  [ ! -e "$CASE/rc" ] || fail "the shell ended before the key that closes the window"
  keys x
}

start_shell keys "$WORK/c/QUAKE" molp
expect_rows_from 5 72 5 <<<"$PATCH_PROMPT"
type_across_the_wrap
tmx send-keys -t "$TARGET" Left Home End Delete Up F1 F3
keys Q
expect_rows_from 5 0 6 <<<"${PATCH_PROMPT}mymodxyQ"
hexkeys 7f 7f 7f
expect_rows_from 5 77 5 <<<"${PATCH_PROMPT}mymod"
hexkeys 0d
expect_screen 14 12 <<EOF
Available .QC Files:
      DEFS


$MENU_LINES
Enter choice:
EOF
keys e
hexkeys 0d
expect_rows_from 13 39 13 <<<"$EDIT_PROMPT"
keys "café"
expect_rows_from 13 43 13 <<<"${EDIT_PROMPT}café"
hexkeys 03
wait_exit
expect_eq "exit code after Ctrl-C" "$EXIT_CODE" 255
expect_rows_from 13 0 15 <<<"${EDIT_PROMPT}café
talmex: interrupted"
expect_mode_restored

start_at_menu quit
keys q
hexkeys 0d
close_window
wait_exit
expect_eq "exit code after Q" "$EXIT_CODE" 0
expect_screen ${#WAIT_LINE} 3 <<END
Thank you for using the Zorvane v0.8 Beta.
*
      you might think this needs or bug reports.
$WAIT_LINE
END
expect_mode_restored

cp "${TALMEX_WINDOWS_BUILD:?}/test-programs/fake_tool.exe" "$WORK/c/TOOLS/EDIT.COM"
start_at_menu edit
keys e
hexkeys 0d
expect_rows_from 13 39 13 <<<"$EDIT_PROMPT"
keys defs
hexkeys 0d
# Back from the editor: the menu again, and it takes keys.
expect_rows_from 12 14 12 <<<"Enter choice: "
wait_for_file "$WORK/fake.log"
grep -qx 'prog=EDIT.COM' "$WORK/fake.log" && grep -qx 'arg=DEFS.QC' "$WORK/fake.log" ||
  fail "the editor's record: $(cat "$WORK/fake.log")"
keys q
hexkeys 0d
close_window
wait_exit
expect_eq "exit code after the editor and Q" "$EXIT_CODE" 0
expect_mode_restored

# Started from a command prompt, which shares the console and keeps it, the
# shell ends without waiting.
prompt=$WORK/wine-talmex-in-cmd
exe=$(sed -n "s/^exec wine '\(.*\)' \"\$@\"$/\1/p" "$TALMEX_BINARY")
[ -n "$exe" ] || fail "cannot find talmex.exe in $TALMEX_BINARY"
sed "s|^exec wine .*|exec wine cmd /c 'Z:${exe//\//\\\\}' \"\$@\"|" "$TALMEX_BINARY" >"$prompt"
chmod +x "$prompt"
shell=$TALMEX_BINARY
TALMEX_BINARY=$prompt
start_at_menu prompt
TALMEX_BINARY=$shell
keys q
hexkeys 0d
wait_exit
expect_eq "exit code after Q in a command prompt" "$EXIT_CODE" 0
tmx capture-pane -p -t "$TARGET" | grep -qF "$WAIT_LINE" && fail "the shell waited for a key in a command prompt"
expect_mode_restored

# The real compiler bridge, and a stand-in compiler that gives a warning.
cp "${TALMEX_WINDOWS_BUILD:?}/tools/QCCDOS.EXE" "$WORK/c/TOOLS/QCCDOS.EXE"
mkdir -p "$WORK/qcc"
cp "$TALMEX_WINDOWS_BUILD/test-programs/fake_tool.exe" "$WORK/qcc/fteqcc64.exe"
{
  printf "export FAKE_SAY='w.qc:3: warning: w'\n"
  printf 'export PAGER=%q\n' 'Z:\no\such\pager.exe'
  printf 'export WINEPATH="$WINEPATH;Z:%s"\n' "${WORK//\//\\}\\qcc"
} >"$WORK/fake.env"
start_at_menu compile
# No PROGS.DAT yet: no question before the compile.
keys c
hexkeys 0d
wait_text "QCCDOS.EXE: 0 errors, 1 warning; first: w.qc line 3"
wait_text "E edit at the message's line, V view all output, Enter back to the menu"
# One key, no Enter: V at once, and the pager's failure in a line.
keys v
wait_text 'QCCDOS.EXE: could not start the pager "Z:\no\such\pager.exe".'
hexkeys 0d
expect_rows_from 12 14 12 <<<"Enter choice: "
keys q
hexkeys 0d
close_window
wait_exit
expect_eq "exit code after the compile and Q" "$EXIT_CODE" 0
expect_mode_restored
