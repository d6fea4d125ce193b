# Shared by the faults_*_test.sh scripts: the tmux set-up of tmux_lib.sh,
# three patches and an editor stand-in whose behaviour each case chooses.
# Sourced, not run.

source "$(dirname "${BASH_SOURCE[0]}")/tmux_lib.sh" || exit 1

# MYMOD has no PROGS.DAT, BUILT has one, SLOW makes the scan pause for six
# seconds outside FastStart (3,000 records of 128 bytes, 2 ms each).
make_fault_world() {
  make_drive
  make_patch MYMOD progs.dat defs.qc
  make_patch BUILT progs.dat defs.qc
  : >"$WORK/c/QUAKE/BUILT/PROGS.DAT"
  make_patch SLOW big.qc
  head -c $((3000 * 128)) /dev/zero >"$WORK/c/QUAKE/SLOW/BIG.QC"
}

# editor BODY: EDIT.COM records the terminal mode it was given and its pid,
# marks that it started, then runs BODY (sh).
editor() {
  {
    echo '#!/bin/sh'
    printf 'w=%q\n' "$WORK"
    echo 'stty -g >"$w/edit.stty"'
    echo 'echo $$ >"$w/edit.pid"'
    echo ': >"$w/edit.started"'
    echo "$1"
  } >"$WORK/c/TOOLS/EDIT.COM"
  chmod +x "$WORK/c/TOOLS/EDIT.COM"
  rm -f "$WORK/edit.stty" "$WORK/edit.pid" "$WORK/edit.started" "$WORK/edit.int"
}

# An editor still running after the shell has gone is stopped here.
stop_editor() {
  [ -e "$WORK/edit.pid" ] && kill -KILL "$(cat "$WORK/edit.pid")" 2>/dev/null
  return 0
}

# fresh_shell NAME ARG...: the shell started in QUAKE, whose TALMEX.INI is
# written afresh, so that the patch prompt comes at once, on row 4.
fresh_shell() {
  local name=$1
  shift
  printf 'C:\\QUAKE\r\nC:\\QUAKE\\MYMOD\r\n' >"$WORK/c/QUAKE/TALMEX.INI"
  start_shell "$name" "$WORK/c/QUAKE" "$@"
  expect_rows_from 4 72 4 <<<"$PATCH_PROMPT"
}

# editor_from_menu NAME: a fresh shell in FastStart on MYMOD whose "M" has
# started the editor stand-in.
editor_from_menu() {
  fresh_shell "$1" molp
  keys mymod
  hexkeys 0d
  expect_mymod_menu
  keys m
  hexkeys 0d
  wait_for_file "$WORK/edit.started"
}

# The menu of MYMOD as the first pass draws it, the cursor behind the prompt.
expect_mymod_menu() {
  expect_screen "${1:-14}" 12 <<EOF
Available .QC Files:
      DEFS


$MENU_LINES
Enter choice: ${2:-}
EOF
}

# The shell still takes keys as its own: a typed letter shows once, Backspace
# takes it away again, and Q Enter ends the run with exit code 0.
expect_keys_work_then_quit() {
  expect_shell_mode
  keys x
  expect_mymod_menu 15 x
  hexkeys 7f
  expect_mymod_menu 14
  keys q
  hexkeys 0d
  wait_exit
  expect_eq "exit code after Q" "$EXIT_CODE" 0
  expect_mode_restored
}
