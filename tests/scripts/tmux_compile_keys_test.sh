#!/bin/bash
# After a compile with messages, the compiler bridge keeps them on a real
# terminal: a summary line and a wait for one key, where E opens the editor
# (through EDIT.COM) at each message's file and line in turn, V shows the
# whole output in the pager and Enter goes back. With the real fteqcc, the
# bridge run in a pane and through talmex's "C".
source "$(dirname "${BASH_SOURCE[0]}")/tmux_lib.sh" || exit 1

source_dir=${TALMEX_SOURCE_DIR:?TALMEX_SOURCE_DIR is not set}
if ! fteqcc=$(command -v fteqcc); then
  echo "tmux_compile_keys_test: skipped, fteqcc is not installed (scripts/setup installs it)"
  exit 77
fi
KEYS_LINE="E edit at the message's line, V view all output, Enter back to the menu"

# A recording editor under a name whose line form EDIT.COM knows, and a
# recording pager that keeps a copy of what it was shown.
bin=$WORK/bin
mkdir -p "$bin"
printf '#!/bin/sh\nprintf "%%s|%%s\\n" "$PWD" "$*" >>%q\n' "$WORK/edits" >"$bin/vi"
printf '#!/bin/sh\ncat "$1" >%q\n' "$WORK/paged" >"$bin/rec-pager"
chmod +x "$bin/vi" "$bin/rec-pager"

# --- The bridge in a pane: a compile that succeeds with three warnings,
# one in a source of a subdirectory.
patch=$WORK/warn
cp -R "$source_dir/demo/hello" "$patch"
mkdir "$patch/sub"
base=$(wc -l <"$patch/client.qc")
printf 'void() unused_local = { local float y; };\nfloat(float a) half_return = { if (a) return 1; };\n' >>"$patch/client.qc"
printf '// extra\nvoid() effectless = { local float z; z = 1; z == 2; };\n' >"$patch/sub/extra.qc"
printf 'sub/extra.qc\n' >>"$patch/PROGS.SRC"
unused_line=$((base + 1)) half_line=$((base + 2))
patch_real=$(cd "$patch" && pwd -P)

CASE=$WORK/case-bridge
TARGET=bridge
mkdir -p "$CASE"
{
  printf 'cd %q || exit 99\n' "$patch"
  printf 'env -i TERM="$TERM" LC_ALL=C.UTF-8 HOME=%q PATH=%q VISUAL=vi PAGER=rec-pager %q\n' \
    "$WORK" "$bin:$(dirname "$fteqcc"):/usr/bin:/bin" "$TALMEX_TOOLS_DIR/QCCDOS.EXE"
  printf 'echo $? >%q\n' "$CASE/rc"
  echo 'exec sleep 3600'
} >"$CASE/run.sh"
tmx new-session -d -s bridge -x 80 -y 25 "bash $(printf %q "$CASE/run.sh")" || fail "tmux new-session"
tmx set -g status off >/dev/null

summary="QCCDOS.EXE: 0 errors, 3 warnings; first: CLIENT.QC line $half_line"
wait_for_row "$summary"
expect_eq "the last rows after the compile" "$(last_rows 2)" "$summary
$KEYS_LINE"
grep -qx 'Compile Complete' < <(tmx capture-pane -p -t bridge -S -200) ||
  fail "fteqcc's own output is not on the terminal"
[ -e "$CASE/rc" ] && fail "the bridge did not wait after a compile with warnings"

# E, E, E, E: the warnings in the order given, then the first again.
for key in e e e e; do keys "$key"; done
wait_for_lines "$WORK/edits" 4
expect_eq "the editor's calls" "$(cat "$WORK/edits")" "$patch_real|+$half_line client.qc
$patch_real|+2 sub/extra.qc
$patch_real|+$unused_line client.qc
$patch_real|+$half_line client.qc"
# An unknown key changes nothing; V shows the whole output.
keys x
keys v
wait_for_file "$WORK/paged"
grep -qx 'Compile Complete' "$WORK/paged" && grep -q "^client.qc:$unused_line: warning" "$WORK/paged" ||
  fail "the pager was not shown the whole output: $(cat "$WORK/paged")"
[ -e "$CASE/rc" ] && fail "the bridge ended before Enter"
hexkeys 0d
wait_for_file "$CASE/rc"
expect_eq "the bridge's exit status" "$(cat "$CASE/rc")" 0
[ "$(wc -l <"$WORK/edits")" -eq 4 ] || fail "x or V started the editor: $(cat "$WORK/edits")"
[ -s "$patch/progs.dat" ] || fail "no progs.dat after the compile"

# --- Through talmex: "C" on a patch whose error lies in ai/fight.qc, then
# E opens it at the error's line with the editor EDIT.COM chooses (nano).
make_drive
cp "$TALMEX_TOOLS_DIR/QCCDOS.EXE" "$TALMEX_TOOLS_DIR/EDIT.COM" "$WORK/c/TOOLS/"
printf '#!/bin/sh\nprintf "%%s|%%s\\n" "$PWD" "$*" >>%q\n' "$WORK/nano.log" >"$WORK/c/TOOLS/nano"
chmod +x "$WORK/c/TOOLS/nano"
mod=$WORK/c/QUAKE/MOD
cp -R "$source_dir/demo/hello" "$mod"
mkdir "$mod/ai"
printf '// fight\nvoid() fight = {\n\tlocal float x;\n\tx = 1\n};\n' >"$mod/ai/fight.qc"
printf 'ai/fight.qc\n' >>"$mod/PROGS.SRC"
mod_real=$(cd "$mod" && pwd -P)

start_shell compile "$WORK/c/QUAKE" molp
expect_rows_from 5 72 5 <<<"$PATCH_PROMPT"
keys mod
hexkeys 0d
wait_for_row "Enter choice:"
keys c
hexkeys 0d
summary="QCCDOS.EXE: 1 error, 0 warnings; first: AI\\FIGHT.QC line 5"
wait_for_row "$summary"
expect_eq "the last rows after the failed compile" "$(last_rows 3)" "QCCDOS.EXE: fteqcc failed (exit status 1).
$summary
$KEYS_LINE"
keys e
wait_for_lines "$WORK/nano.log" 1
expect_eq "the editor's call from the menu's compile" "$(cat "$WORK/nano.log")" "$mod_real|+5 ai/fight.qc"
hexkeys 0d
# Enter leads back to the menu, which clears the screen.
expect_rows_from 12 14 12 <<<"Enter choice: "
quit_with_farewell
echo "tmux_compile_keys_test: the summary and the keys after warnings and after an error, in a pane and from C"
