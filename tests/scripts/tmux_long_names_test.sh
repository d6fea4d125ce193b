#!/bin/bash
# A patch of a dozen long names that share their first letters, as whole
# code bases have them (monster_*.qc), on a real 80-column terminal: each
# name shown whole in capitals, sorted, taking the fields it needs; "E"
# opens the file by the name shown and by the host's spelling.
source "$(dirname "${BASH_SOURCE[0]}")/tmux_lib.sh" || exit 1

make_drive
dir=$WORK/c/QUAKE/malice
mkdir -p "$dir"
printf 'progs.dat\r\n' >"$dir/progs.src"
# Listed out of order: the menu sorts by the names it shows.
for base in monster_zombie monster_dog_rottweiler monster_baboon monster_shambler monster_dog monster_fiend \
  monster_soldier_pistol monster_fish monster_hell_knight monster_knight monster_ogre monster_shalrath; do
  printf '%s.qc\r\n' "$base" >>"$dir/progs.src"
  echo "void() ${base}_f = {};" >"$dir/$base.qc"
done

start_shell long "$WORK/c/QUAKE" molp
expect_rows_from 5 72 5 <<<"$PATCH_PROMPT"
keys malice
hexkeys 0d
MENU_SCREEN="Available .QC Files:
      MONSTER_BABOON         MONSTER_DOG        MONSTER_DOG_ROTTWEILER
       MONSTER_FIEND        MONSTER_FISH           MONSTER_HELL_KNIGHT
      MONSTER_KNIGHT        MONSTER_OGRE    MONSTER_SHALRATH    MONSTER_SHAMBLER
        MONSTER_SOLDIER_PISTOL      MONSTER_ZOMBIE


$MENU_LINES
Enter choice:"
expect_screen 14 15 <<<"$MENU_SCREEN"

for typed in MONSTER_DOG_ROTTWEILER monster_hell_knight; do
  keys e
  hexkeys 0d
  expect_rows_from 16 39 16 <<<"$EDIT_PROMPT"
  keys "$typed"
  hexkeys 0d
  expect_screen 14 15 <<<"$MENU_SCREEN"
done
keys q
hexkeys 0d
wait_exit
expect_eq "exit code" "$EXIT_CODE" 0
expect_eq "files edited" "$(cat "$WORK/edit.log")" "$dir|monster_dog_rottweiler.qc
$dir|monster_hell_knight.qc"
echo ok
