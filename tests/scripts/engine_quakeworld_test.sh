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
# The globals and fields a QuakeWorld server lays out, in its order: with
# any other layout it refuses the progs.
cat >"$src/defs.qc" <<'QC'
entity self, other, world;
float time, frametime;
entity newmis;
float force_retouch;
string mapname;
float serverflags, total_secrets, total_monsters, found_secrets, killed_monsters;
float parm1, parm2, parm3, parm4, parm5, parm6, parm7, parm8;
float parm9, parm10, parm11, parm12, parm13, parm14, parm15, parm16;
vector v_forward, v_up, v_right;
float trace_allsolid, trace_startsolid, trace_fraction;
vector trace_endpos, trace_plane_normal;
float trace_plane_dist;
entity trace_ent;
float trace_inopen, trace_inwater;
entity msg_entity;
void() main, StartFrame, PlayerPreThink, PlayerPostThink, ClientKill, ClientConnect, PutClientInServer,
  ClientDisconnect, SetNewParms, SetChangeParms;
void end_sys_globals;

.float modelindex;
.vector absmin, absmax;
.float ltime, lastruntime, movetype, solid;
.vector origin, oldorigin, velocity, angles, avelocity;
.string classname, model;
.float frame, skin, effects;
.vector mins, maxs, size;
.void() touch, use, think, blocked;
.float nextthink;
.entity groundentity;
.float health, frags, weapon;
.string weaponmodel;
.float weaponframe, currentammo, ammo_shells, ammo_nails, ammo_rockets, ammo_cells, items, takedamage;
.entity chain;
.float deadflag;
.vector view_ofs;
.float button0, button1, button2, impulse, fixangle;
.vector v_angle;
.string netname;
.entity enemy;
.float flags, colormap, team, max_health, teleport_time, armortype, armorvalue, waterlevel, watertype, ideal_yaw,
  yaw_speed;
.entity aiment, goalentity;
.float spawnflags;
.string target, targetname;
.float dmg_take, dmg_save;
.entity dmg_inflictor, owner;
.vector movedir;
.string message;
.float sounds;
.string noise, noise1, noise2, noise3;
void end_sys_fields;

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
expected=$(printf '%s\n' -basedir "$quake_real" -game MYMOD)
[ "$args" = "$expected" ] || fail "mvdsv was given:
$args
--- wanted:
$expected"
grep -qF -- "$want" "$tmp/qw.log" 2>/dev/null || fail "the server's console did not show \"$want\":
$(cat "$tmp/qw.log" 2>/dev/null)"

finish engine_quakeworld_test "MYMOD\\SRC compiled with \"C\" into MYMOD/qwprogs.dat and ran with \"T\" in mvdsv"
