#!/bin/bash
# SIGTERM, SIGHUP and Ctrl-C arriving at a prompt, in the ten-second pause
# after a confirmed compile, in the scan's pause at start-up outside
# FastStart, and while a child runs. SIGTERM and SIGHUP end the shell with
# the signal; Ctrl-C ends it with 255 and one line at a prompt and in a
# pause, the Quake-directory question included, and belongs to the child
# while one runs. Every time the mode found at start is back afterwards.
source "$(dirname "${BASH_SOURCE[0]}")/faults_lib.sh" || exit 1

make_fault_world
# A child that runs until it is interrupted (at most 20 seconds).
editor 'trap "echo INT >>\"$w/edit.int\"; exit 7" INT; i=0; while [ $i -lt 200 ]; do sleep 0.1; i=$((i + 1)); done'

# to_place PLACE: a new shell brought to the place.
to_place() {
  local place=$1
  rm -f "$WORK/edit.started" "$WORK/edit.int" "$WORK/edit.pid"
  case $place in
    prompt)
      fresh_shell "$place-$SIG" molp
      keys mymod
      hexkeys 0d
      expect_mymod_menu
      keys ed
      expect_mymod_menu 16 ed
      ;;
    compile)
      fresh_shell "$place-$SIG" molp
      keys built
      hexkeys 0d
      confirm_compile
      ;;
    startup)
      fresh_shell "$place-$SIG"
      keys slow
      hexkeys 0d
      expect_rows_from 6 0 8 <<<"Searching for .QC files....
Reading: BIG.QC"
      ;;
    child)
      editor_from_menu "$place-$SIG"
      ;;
  esac
}

send_signal() {
  case $SIG in
    INT) hexkeys 03 ;;
    *) kill -"$SIG" "$(cat "$CASE/pid")" ;;
  esac
}

for SIG in TERM HUP; do
  code=$((128 + $(kill -l "$SIG")))
  for place in prompt compile startup child; do
    to_place $place
    send_signal
    wait_exit
    expect_eq "exit code after SIG$SIG ($place)" "$EXIT_CODE" "$code"
    expect_mode_restored
    stop_editor
  done
done

SIG=INT
# At a prompt the line editor takes it as the way out, in a pause the
# terminal sends it as a signal: the same end, with 255 and one line below
# the last output.
for place in prompt compile startup; do
  to_place $place
  send_signal
  wait_exit
  expect_eq "exit code after Ctrl-C ($place)" "$EXIT_CODE" 255
  expect_mode_restored
  case $place in
    prompt) expect_rows_from 12 0 14 <<<"Enter choice: ed
talmex: interrupted" ;;
    compile) expect_screen 0 3 <<<"Running QuakeC Compilier...
QuakeC Compilier finished...
talmex: interrupted" ;;
    startup) expect_rows_from 7 0 9 <<<"Reading: BIG.QC
talmex: interrupted" ;;
  esac
done

# Where there is no QUAKE.EXE and no TALMEX.INI the question repeats until
# it is answered: Ctrl-C leaves it, and nothing is written.
mkdir -p "$WORK/c/HOME"
start_shell quake-question "$WORK/c/HOME" molp
expect_screen 41 5 <<EOF
Zorvane v0.8 Beta

Starting up.....

QUAKE.EXE not found...
Please enter the full path to QUAKE.EXE:
EOF
keys nowhere
hexkeys 0d
expect_rows_from 6 41 8 <<<"
QUAKE.EXE not found...
Please enter the full path to QUAKE.EXE: "
keys ab
send_signal
wait_exit
expect_eq "exit code after Ctrl-C at the Quake-directory question" "$EXIT_CODE" 255
expect_mode_restored
expect_rows_from 8 0 10 <<<"Please enter the full path to QUAKE.EXE: ab
talmex: interrupted"
[ -e "$WORK/c/HOME/TALMEX.INI" ] && fail "TALMEX.INI written on the way out"

# While a child runs it is the child's; the shell draws the menu again.
to_place child
send_signal
wait_for_file "$WORK/edit.int"
expect_mymod_menu
expect_keys_work_then_quit

echo "ok: SIGTERM and SIGHUP end the shell at a prompt, in both pauses and during a child; Ctrl-C ends it with 255 and one line at a prompt, the Quake-directory question included, and in a pause, and goes to a child; the mode is restored each time"
