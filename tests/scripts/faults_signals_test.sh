#!/bin/bash
# SIGTERM, SIGHUP and Ctrl-C arriving at a prompt, in the ten-second pause
# after a confirmed compile, in the scan's pause at start-up outside
# FastStart, and while a child runs. SIGTERM and SIGHUP end the shell with
# the signal; Ctrl-C is an ignored key at a prompt, ends the shell with 255
# in a pause, and belongs to the child while one runs. Every time the mode
# found at start is back afterwards.
source "$(dirname "${BASH_SOURCE[0]}")/faults_lib.sh"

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
# At a prompt Ctrl-C is a control character the line editor ignores: the
# half-typed line stays, the keys go on.
to_place prompt
send_signal
sleep 0.2
[ -e "$CASE/rc" ] && fail "Ctrl-C at the prompt ended the shell with $(cat "$CASE/rc")"
expect_mymod_menu 16 ed
hexkeys 7f 7f
expect_keys_work_then_quit

# In a pause the terminal sends it as a signal: the end, with 255.
for place in compile startup; do
  to_place $place
  send_signal
  wait_exit
  expect_eq "exit code after Ctrl-C ($place)" "$EXIT_CODE" 255
  expect_mode_restored
done

# While a child runs it is the child's; the shell draws the menu again.
to_place child
send_signal
wait_for_file "$WORK/edit.int"
expect_mymod_menu
expect_keys_work_then_quit

echo "ok: SIGTERM and SIGHUP end the shell at a prompt, in both pauses and during a child; Ctrl-C is ignored at a prompt, ends a pause with 255, goes to a child; the mode is restored each time"
