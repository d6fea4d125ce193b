#!/bin/bash
# Children that end badly on a real terminal: crashed, killed, leaving the
# terminal raw and without echo, closing their input, leaving the terminal
# non-blocking, killed while holding the terminal's foreground, interrupted
# by Ctrl-C. Each time the child is given the mode
# the shell found, the menu comes back whole, the keys are the shell's own
# again (one echo, Backspace), and the mode found at start is put back.
source "$(dirname "${BASH_SOURCE[0]}")/faults_lib.sh" || exit 1

make_fault_world

# run_child NAME BODY: the editor (M) runs BODY; afterwards the menu again.
run_child() {
  editor "$2"
  editor_from_menu "$1"
}

after_child() {
  expect_eq "terminal mode given to the editor" "$(cat "$WORK/edit.stty")" "$(cat "$CASE/stty.before")"
  expect_mymod_menu
  expect_keys_work_then_quit
}

run_child crash 'kill -SEGV $$'
after_child

run_child killed 'kill -KILL $$'
after_child

run_child raw 'stty raw -echo; printf "left raw"'
after_child

run_child rawcrash 'stty raw -echo -isig -opost; kill -SEGV $$'
after_child

run_child noinput 'exec 0<&-; exit 0'
after_child

# O_NONBLOCK sits on the terminal's open file, which the shell shares.
run_child nonblocking \
  "perl -MFcntl -e 'fcntl(STDIN, F_SETFL, fcntl(STDIN, F_GETFL, 0) | O_NONBLOCK) or die'"
after_child

# A job-control shell puts itself in the terminal's foreground; killed, it
# cannot hand the terminal back, and the shell must take it back itself.
run_child foreground 'bash -ic "kill -KILL \$\$" 2>/dev/null'
after_child

# Ctrl-C while the child runs is the child's; the shell waits for its end.
run_child interrupted 'trap "echo INT >>\"$w/edit.int\"; exit 7" INT; i=0; while [ $i -lt 200 ]; do sleep 0.1; i=$((i + 1)); done'
hexkeys 03
wait_for_file "$WORK/edit.int"
expect_eq "the child got the interrupt" "$(cat "$WORK/edit.int")" INT
after_child

echo "ok: menu, keys and terminal mode intact after a crashed, killed, raw, input-closing, non-blocking, foreground-holding and interrupted child"
