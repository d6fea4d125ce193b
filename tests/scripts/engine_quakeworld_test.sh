#!/usr/bin/env bash
# A real QuakeWorld server: a patch of our own in MYMOD\SRC, written against
# QuakeWorld's entity layout and naming ../qwprogs.dat, compiled with "C"
# through the compiler bridge and fteqcc, runs with "T" in mvdsv, which the
# game bridge chooses by itself (no TALMEX_ENGINE) from the word the shell
# adds; the patch's bprint shows on the server's console.
set -uo pipefail
test_name=engine_quakeworld_test
server_name=mvdsv
source "$(dirname "${BASH_SOURCE[0]}")/engine_lib.sh" || exit 1

src=$quake/MYMOD/SRC
mkdir -p "$src" "$quake/MYMOD/maps"
cp "$tmp/tiny.bsp" "$quake/MYMOD/maps/start.bsp"
printf '../qwprogs.dat\r\ndefs.qc\r\nworld.qc\r\n' >"$src/PROGS.SRC"
# The globals and fields a QuakeWorld server lays out (the crash patch's),
# then the builtins this patch calls.
cp "$source_dir/tests/fixtures/qc_crash/qw_defs.qc" "$src/defs.qc"
cat >>"$src/defs.qc" <<'QC'

string(string s) precache_model = #20;
void(float level, string s) bprint = #23;
QC
want="The QuakeWorld patch is running."
cat >"$src/world.qc" <<QC
void() main = {};
// The server wants the player's model known before any client comes.
void() worldspawn = { bprint (2, "$want\\n"); precache_model ("progs/player.mdl"); };
void() StartFrame = {};
void() PlayerPreThink = {};
void() PlayerPostThink = {};
void() ClientKill = {};
void() ClientConnect = {};
void() PutClientInServer = {};
void() ClientDisconnect = {};
void() SetNewParms = {};
void() SetChangeParms = {};
void() info_player_start = {};
QC

# The server on the shell's PATH, ahead of any other, under its own name.
server_wrapper "$c/TOOLS/mvdsv" "$server"
engine_setting=
play qw mymod

grep -aoF -- 'Enter choice: ' "$tmp/qw.screen" | wc -l | grep -qx 3 || fail "the menu did not come back after each \
of \"C\" and \"T\":
$(last_lines qw)"
[ "$(head -c 8 "$quake/MYMOD/qwprogs.dat" 2>/dev/null | od -An -tu4 | tr -s ' ')" = " 6 54730" ] ||
  fail "\"C\" wrote no QuakeWorld progs (version 6, CRC 54730) into MYMOD/qwprogs.dat: $(ls -R "$quake/MYMOD")"
args=$(cat "$tmp/qw.log.args" 2>/dev/null)
# Never announced to a master server, whatever server.cfg sets.
expected=$(printf '%s\n' -basedir "$quake_real" -game MYMOD +setmaster none)
[ "$args" = "$expected" ] || fail "mvdsv was given:
$args
--- wanted:
$expected"
grep -qF -- "$want" "$tmp/qw.log" 2>/dev/null || fail "the server's console did not show \"$want\":
$(cat "$tmp/qw.log" 2>/dev/null)"

finish engine_quakeworld_test "MYMOD\\SRC compiled with \"C\" into MYMOD/qwprogs.dat and ran with \"T\" in mvdsv"
