#!/usr/bin/env bash
# The shell keeps what it has read of a directory; another program changes
# the patch and Quake directories behind its back while it waits at the menu,
# and the very next menu pass or "L" shows the change.
set -uo pipefail

binary=${TALMEX_BINARY:?TALMEX_BINARY is not set}
source "$(dirname "${BASH_SOURCE[0]}")/check_lib.sh" || exit 1

c=$tmp/c
mkdir -p "$c/TOOLS" "$c/QUAKE/MYMOD"
printf '#!/bin/sh\nexit 0\n' >"$c/TOOLS/EDIT.COM"
cp "$c/TOOLS/EDIT.COM" "$c/TOOLS/QCCDOS.EXE"
chmod +x "$c/TOOLS/EDIT.COM" "$c/TOOLS/QCCDOS.EXE"
: >"$c/QUAKE/QUAKE.EXE"
printf 'C:\\QUAKE\r\nC:\\QUAKE\\MYMOD\r\n' >"$c/QUAKE/TALMEX.INI"
printf 'defs.qc\r\n' >"$c/QUAKE/MYMOD/PROGS.SRC"
: >"$c/QUAKE/MYMOD/DEFS.QC"

mkfifo "$tmp/keys"
on_drive "$c" "$tmp" "$binary" MOLP <"$tmp/keys" >"$tmp/screen" &
shell=$!
exec 3>"$tmp/keys"

# until TEXT N: waits until the screen holds TEXT N times.
until_shown() {
  local i
  for i in $(seq 500); do
    [ "$(grep -aoF -- "$1" "$tmp/screen" | wc -l)" -ge "$2" ] && return 0
    sleep 0.01
  done
  fail "the screen never showed \"$1\" $2 times"
  return 1
}
# The last menu pass or listing: what follows the last clear of the screen.
last_screen() { awk 'BEGIN{RS="\033\\[H\033\\[2J"} {s=$0} END{print s}' "$tmp/screen"; }
# Long enough for what the shell has just read to be kept, not read again.
settle() { sleep 0.2; }

passes=0
pass() {  # pass CHANGE: makes the change, redraws the menu, leaves its screen in $screen
  settle
  eval "$1"
  printf 'X\n' >&3
  passes=$((passes + 1))
  until_shown 'Enter choice: ' $((passes + 1))
  screen=$(last_screen)
}

printf 'MYMOD\n' >&3
until_shown 'Enter choice: ' 1
dat=$c/QUAKE/MYMOD
for step in \
  "printf abc >'$dat/PROGS.DAT'|PROGS.DAT (3 bytes)" \
  "printf abcde >'$dat/PROGS.DAT'|PROGS.DAT (5 bytes)" \
  "mv '$dat/PROGS.DAT' '$dat/progs.dat'|PROGS.DAT (5 bytes)" \
  "mv '$dat/progs.dat' '$dat/old.dat'|" \
  "mkdir '$dat/PROGS.DAT'|" \
  "rmdir '$dat/PROGS.DAT'; printf 1234567 >'$dat/Progs.Dat'|PROGS.DAT (7 bytes)"; do
  pass "${step%%|*}"
  want=${step#*|}
  got=$(grep -ao 'PROGS.DAT ([0-9]* bytes)' <<<"$screen")
  [ "$got" = "$want" ] || fail "after: ${step%%|*}
  the menu shows '$got', wanted '$want'"
done

listings=0
list() {  # list CHANGE: makes the change, then "L"; leaves the patches listed in $listed
  settle
  eval "$1"
  printf 'L\n' >&3
  listings=$((listings + 1))
  until_shown 'Press <ENTER> to return to the menu...' $listings
  listed=$(sed -n '/^The following are valid QuakeC Patches:/,/^Press <ENTER>/p' "$tmp/screen" |
    tr -d '\r' | awk -v n=$listings '/^The following/{k++} k==n && !/^The following|^Press/' | tr '\n' ' ')
  printf '\n' >&3
  passes=$((passes + 1))
  until_shown 'Enter choice: ' $((passes + 1))
}
q=$c/QUAKE
# Patches are listed in host byte order, as the directory holds them.
for step in \
  "|MYMOD " \
  "mkdir '$q/arena' && : >'$q/arena/progs.src'|MYMOD ARENA " \
  "mv '$q/arena' '$q/arena_deathmatch'|MYMOD ARENA_DEATHMATCH " \
  "mv '$q/arena_deathmatch' '$q/Ctf'|CTF MYMOD " \
  "rm '$q/Ctf/progs.src'|MYMOD "; do
  list "${step%%|*}"
  want=${step#*|}
  [ "$listed" = "$want" ] || fail "after: ${step%%|*}
  \"L\" lists '$listed', wanted '$want'"
done

printf 'Q\n' >&3
exec 3>&-
wait "$shell"
status=$?
[ "$status" -eq 0 ] || fail "the shell ended with $status"
finish changes_behind_test "each change behind the shell's back showed in the next pass or listing"
