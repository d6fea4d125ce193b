#!/usr/bin/env bash
# The compiler bridge's wait after a compile, on a real terminal with a job
# control shell (bash in a tmux pane): whatever ends it (the terminal's
# hangup twice, Ctrl-\, Ctrl-C, the shell that started it ended alone) it
# ends at once, puts the terminal back and leaves nothing in TMPDIR;
# Ctrl-Z and fg bring back the one-key wait; a pager or an editor that
# cannot start is said in one line.
set -uo pipefail

tools=${TALMEX_TOOLS_DIR:?TALMEX_TOOLS_DIR is not set}
source "$(dirname "${BASH_SOURCE[0]}")/tmux_lib.sh"
bash=$(command -v bash) || { echo "SKIPPED: bash is missing" >&2; exit 77; }

patch=$WORK/patch
bin=$WORK/bin
kept=$WORK/kept
mkdir -p "$patch" "$bin" "$kept"
printf 'progs.dat\r\nw.qc\r\n' >"$patch/PROGS.SRC"
: >"$patch/w.qc"
# The compiler: its pid in compiler.pid, one warning, then $FAKE_SLEEP
# seconds, then progs.dat.
cat >"$bin/fteqcc" <<EOF
#!/bin/sh
echo \$\$ >"$WORK/compiler.pid"
echo 'w.qc:3: warning: w'
[ -n "\${FAKE_SLEEP:-}" ] && sleep "\$FAKE_SLEEP"
echo progs >progs.dat
EOF
# A pager that stays until it is ended, as less does; it notes the file
# and where it was started.
cat >"$bin/slow-pager" <<EOF
#!/bin/sh
echo "\$PWD|\$1" >"$WORK/paged"
exec sleep 60
EOF
chmod +x "$bin/fteqcc" "$bin/slow-pager"
KEYS="E edit at the message's line, V view all output, Enter back to the menu"

alive() { kill -0 "$1" 2>/dev/null; }

# wait_gone PID WHAT: the process ends within the wait.
wait_gone() {
  local deadline=$(($(now_ms) + WAIT_SECONDS * 1000))
  while alive "$1"; do
    [ "$(now_ms)" -gt "$deadline" ] && fail "$2 still runs"
    sleep 0.05
  done
}

# start_bridge NAME VAR=VALUE...: bash with job control in a new pane, which
# starts the compiler bridge in the patch directory with the settings; the
# bridge's pid lands in $CASE/bridge.pid, its exit status in $CASE/rc.
start_bridge() {
  TARGET=$1
  CASE=$WORK/case-$1
  shift
  mkdir -p "$CASE"
  rm -f "$WORK/compiler.pid" "$WORK/paged"
  tmx new-session -d -s "$TARGET" -x 80 -y 25 \
    "env -i TERM=screen HOME=$WORK PATH=/usr/bin:/bin PS1='$ ' $bash --norc --noprofile -i" || fail "tmux new-session"
  tmx set -g status off >/dev/null
  wait_text '$ '
  local settings=""
  for setting in "$@"; do settings+=" $(printf %q "$setting")"; done
  local open="" close=""
  # One job where the bridge is stopped, so that the status is noted when it
  # ends, not when it stops; else the keys of the terminal reach the bridge
  # and bash alone, which takes no Ctrl-\ or Ctrl-C.
  [ -n "${ONE_JOB:-}" ] && open="(" close=")"
  keys "${open}cd $(printf %q "$patch") && env TMPDIR=$(printf %q "$kept") PATH=$(printf %q "$bin:/usr/bin:/bin")$settings \
sh -c 'echo \$\$ >$CASE/bridge.pid; exec \"\$0\"' $(printf %q "$tools/QCCDOS.EXE"); echo rc=\$? >$CASE/rc$close"
  tmx send-keys -t "$TARGET" Enter
  wait_for_file "$CASE/bridge.pid"
  BRIDGE=$(cat "$CASE/bridge.pid")
}

# The terminal as bash had it (echo and line mode) once the bridge is gone,
# nothing kept, and the exit status the case wants.
expect_ended() {
  local want=$1
  wait_for_file "$CASE/rc"
  expect_eq "exit status" "rc=$want" "$(cat "$CASE/rc")"
  [ -z "$(ls -A "$kept")" ] || fail "the bridge left in TMPDIR: $(ls -A "$kept")"
  # Read by a command of the shell: readline keeps a mode of its own while
  # it waits at the prompt, and hands on the one it found.
  rm -f "$CASE/mode"
  keys "stty -a >$CASE/mode.part; mv $CASE/mode.part $CASE/mode"
  tmx send-keys -t "$TARGET" Enter
  wait_for_file "$CASE/mode"
  local mode
  mode=$(cat "$CASE/mode")
  case $mode in *" icanon "*" echo "* | *" echo "*" icanon "*) ;; *) fail "the terminal was left in key mode: $mode" ;; esac
  tmx kill-session -t "$TARGET"
}

# The terminal's hangup twice while the pager shows the kept output: the
# pager's file goes with the bridge.
start_bridge hangup PAGER=slow-pager
wait_text "$KEYS"
keys v
wait_for_file "$WORK/paged"
# The name alone, which less shows in its prompt, in a directory of TMPDIR.
case $(cat "$WORK/paged") in "$kept"/*"|QCCDOS.LOG") ;; *) fail "the pager was given $(cat "$WORK/paged")" ;; esac
[ -n "$(ls -A "$kept")" ] || fail "the pager's file is not in TMPDIR"
kill -HUP "$BRIDGE"
kill -HUP "$BRIDGE" 2>/dev/null
wait_gone "$BRIDGE" "the bridge after two hangups"
expect_ended 129

# Ctrl-\ and Ctrl-C in the wait end it at once; the next line of the shell
# starts on a row of its own, not behind the keys.
while read -r name key status; do
  start_bridge "$name"
  wait_text "$KEYS"
  tmx send-keys -t "$TARGET" "$key"
  wait_gone "$BRIDGE" "the bridge after $key"
  wait_text "rc="
  keys 'echo next'
  tmx send-keys -t "$TARGET" Enter
  wait_text 'next'
  tmx capture-pane -p -t "$TARGET" | grep -qF "$KEYS\$ " && fail "after $key the shell's prompt follows the keys line"
  tmx capture-pane -p -t "$TARGET" | grep -qF "$KEYS^" && fail "after $key the shell's prompt follows the keys line"
  expect_ended "$status"
done <<'EOF'
quit C-\ 131
interrupt C-c 130
EOF

# Ctrl-Z, then fg: the wait takes one key again, without Enter.
ONE_JOB=yes start_bridge stop PAGER=cat
wait_text "$KEYS"
tmx send-keys -t "$TARGET" C-z
wait_text 'Stopped'
# bash says Stopped once the subshell of the job has stopped; the bridge
# stops a moment later, from its handler, and a SIGCONT sent before would
# be lost. A user's fg is never that quick; the test's is.
deadline=$(($(now_ms) + WAIT_SECONDS * 1000))
until [[ $(ps -o stat= -p "$BRIDGE") == T* ]]; do
  [ "$(now_ms)" -gt "$deadline" ] && fail "the bridge never stopped after Ctrl-Z"
  sleep 0.05
done
keys fg
tmx send-keys -t "$TARGET" Enter
# Back in its one-key mode once it is running again with echo off.
deadline=$(($(now_ms) + WAIT_SECONDS * 1000))
until [[ $(ps -o stat= -p "$BRIDGE") != T* ]] && stty -F "$(pane_tty)" -a | grep -q -- '-echo '; do
  [ "$(now_ms)" -gt "$deadline" ] && fail "the bridge never took the terminal back after fg: $(ps -o stat=,wchan= -p "$BRIDGE")"
  sleep 0.05
done
keys v
wait_text 'QCCDOS.EXE: 0 errors, 1 warning; first: W.QC line 3'
tmx send-keys -t "$TARGET" Enter
expect_ended 0

# The shell that started the bridge ended alone (SIGTERM to it, not to its
# children) during a compile: the bridge ends the compiler and itself, and
# reads nothing of the terminal after.
ONE_JOB=yes start_bridge orphan FAKE_SLEEP=30
wait_for_file "$WORK/compiler.pid"
compiler=$(cat "$WORK/compiler.pid")
shell=$(ps -o ppid= -p "$BRIDGE" | tr -d ' ')
kill -TERM "$shell"
wait_gone "$BRIDGE" "the bridge whose shell ended"
wait_gone "$compiler" "the compiler of a bridge whose shell ended"
[ -z "$(ls -A "$kept")" ] || fail "the orphaned bridge left in TMPDIR: $(ls -A "$kept")"
tmx kill-session -t "$TARGET"

# A pager or an editor that cannot start: one line says so, and the wait
# goes on.
while read -r name setting key words; do
  start_bridge "$name" "$setting"
  wait_text "$KEYS"
  keys "$key"
  wait_text "$words"
  tmx send-keys -t "$TARGET" Enter
  expect_ended 0
done <<'EOF'
no-pager PAGER=no-such-pager v QCCDOS.EXE: could not start the pager "no-such-pager".
no-editor VISUAL=no-such-editor e QCCDOS.EXE: could not start the editor "no-such-editor".
EOF

echo "tmux_bridge_wait_test: all checks passed"
