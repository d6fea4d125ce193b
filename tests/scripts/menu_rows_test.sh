#!/usr/bin/env bash
# The menu's rows of names on a real 80-column terminal (tmux): eight names
# fill a row and the console's own wrap makes the rows, nine give a second.
set -euo pipefail
: "${TALMEX_BINARY:?}"

root=$(mktemp -d /tmp/talmex-rows-XXXXXX)
socket="talmex-rows-$$"
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  rm -rf "$root"
}
trap cleanup EXIT

patch() {  # dir name...
  local dir=$root/quake/$1
  shift
  mkdir -p "$dir"
  printf 'progs.dat\r\n' >"$dir/progs.src"
  for name in "$@"; do
    printf '%s.qc\r\n' "$name" >>"$dir/progs.src"
    echo "void() ${name}_f = {};" >"$dir/$name.qc"
  done
}
mkdir -p "$root/tools"
printf '#!/bin/sh\n' >"$root/tools/QCCDOS.EXE"
printf '#!/bin/sh\n' >"$root/tools/EDIT.COM"
chmod +x "$root/tools/QCCDOS.EXE" "$root/tools/EDIT.COM"
mkdir -p "$root/quake"
: >"$root/quake/QUAKE.EXE"
patch nine alpha beta charlie1 d echo foxtrot golf_2 hotel india
patch eight alpha beta charlie1 d echo foxtrot golf_2 hotel

tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 \
  "cd '$root/quake' && env -i LANG=C TERM=xterm PATH='$root/tools:/usr/bin:/bin' TALMEX_DRIVES='C=$root' '$TALMEX_BINARY' molp; sleep 30"

screen() { tmux -L "$socket" capture-pane -p -t 0; }
wait_for() {  # text
  for _ in $(seq 1 100); do
    if screen | grep -qF -- "$1"; then return 0; fi
    sleep 0.1
  done
  echo "timed out waiting for: $1" >&2
  screen >&2
  return 1
}
keys() { tmux -L "$socket" send-keys -t 0 "$@"; }

fails=0
# Polls, since the screen may not have been redrawn yet.
expect_top() {  # what, expected lines...
  local what=$1
  shift
  local expected actual
  expected=$(printf '%s\n' "$@")
  for _ in $(seq 1 50); do
    actual=$(screen | head -n "$#")
    [ "$actual" = "$expected" ] && return 0
    sleep 0.1
  done
  if [ "$actual" != "$expected" ]; then
    echo "FAIL $what" >&2
    diff <(echo "$expected") <(echo "$actual") >&2 || true
    fails=$((fails + 1))
  fi
}

row="     ALPHA      BETA  CHARLIE1         D      ECHO   FOXTROT    GOLF_2     HOTEL"
[ ${#row} -eq 80 ]

wait_for "patches:"
keys nine Enter
wait_for "Enter choice:"
# capture-pane drops the blanks at the end of a line.
expect_top "nine names" "Available .QC Files:" "$row" "     INDIA" "" "" "<E>dit a QC File"

keys W Enter
wait_for "patches:"
keys eight Enter
expect_top "eight names" "Available .QC Files:" "$row" "" "" "" "<E>dit a QC File"

keys Q Enter
wait_for "bug reports."
[ "$fails" -eq 0 ]
echo "menu rows: ok"
