#!/bin/bash
# The start-up lines and the first menu on a real 80x25 terminal, with and
# without the pauses. The start-up lines are read back from the history,
# where the terminal puts a screen that is cleared.
source "$(dirname "${BASH_SOURCE[0]}")/tmux_lib.sh" || exit 1

make_drive
make_patch MYMOD ../progs.dat weapons.qc defs.qc world.qc subs.qc
# 64,000 bytes are 500 records: a 1,000 ms pause while scanning unless fast.
head -c 64000 /dev/zero | tr '\0' ' ' >"$WORK/c/QUAKE/MYMOD/WORLD.QC"

run_start_up() {
  local name=$1
  shift
  rm -f "$WORK/c/QUAKE/TALMEX.INI"
  start_shell "$name" "$WORK/c/QUAKE" "$@"
  expect_screen 72 5 <<EOF
Zorvane v0.8 Beta

Starting up.....

PROGS.SRC not found...
$PATCH_PROMPT
EOF
  keys mymod
  hexkeys 0d
  local sent
  sent=$(now_ms)
  expect_screen 14 12 <<EOF
Available .QC Files:
      DEFS      SUBS   WEAPONS     WORLD


$MENU_LINES
Enter choice:
EOF
  ELAPSED=$(($(now_ms) - sent))
  expect_eq "heading, trailing blank included" "$(row_exact 0)" "Available .QC Files: "

  # The whole start-up, exactly as it stood when the menu cleared it away.
  local want got
  want=$(
    cat <<EOF
Zorvane v0.8 Beta

Starting up.....

PROGS.SRC not found...
${PATCH_PROMPT}mymod

Searching for .QC files....
Reading: WEAPONS.QC
Reading: DEFS.QC
Reading: WORLD.QC
Reading: SUBS.QC
QC files read...

QuakeC Compilier found...
EDIT.COM found...
All files checked...

Launching menu....
EOF
  )
  got=$(history_rows)
  [ "$got" = "$want" ] || fail "start-up lines:$(diff <(echo "$want") <(echo "$got"))"

  keys q
  hexkeys 0d
  wait_exit
  expect_eq "exit code" "$EXIT_CODE" 0
  expect_mode_restored
}

run_start_up fast MoLp
fast_ms=$ELAPSED
run_start_up paused
paused_ms=$ELAPSED

# 200 + 200 + 500 + 200 ms of progress pauses and 1,000 ms for WORLD.QC.
[ "$paused_ms" -ge 2100 ] || fail "start-up without MOLP took only $paused_ms ms"
[ $((fast_ms + 1000)) -lt "$paused_ms" ] ||
  fail "start-up with MOLP ($fast_ms ms) not clearly faster than without ($paused_ms ms)"
echo "ok: start-up screens; fast $fast_ms ms, paused $paused_ms ms"
