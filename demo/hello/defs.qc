// Declarations shared by the patch: what the engine reads and writes, in the
// order it lays them out, then constants and the builtins the sources call.

// Globals the engine fills before each call into the progs.
entity		self;
entity		other;
entity		world;
float		time;
float		frametime;
float		force_retouch;
string		mapname;
float		deathmatch;
float		coop;
float		teamplay;
float		serverflags;
float		total_secrets;
float		total_monsters;
float		found_secrets;
float		killed_monsters;

// Carried from level to level for each player.
float		parm1, parm2, parm3, parm4, parm5, parm6, parm7, parm8;
float		parm9, parm10, parm11, parm12, parm13, parm14, parm15, parm16;

// Set by makevectors.
vector		v_forward, v_up, v_right;

// Set by traceline.
float		trace_allsolid;
float		trace_startsolid;
float		trace_fraction;
vector		trace_endpos;
vector		trace_plane_normal;
float		trace_plane_dist;
entity		trace_ent;
float		trace_inopen;
float		trace_inwater;

entity		msg_entity;

// The functions the engine calls by name.
void()		main;
void()		StartFrame;
void()		PlayerPreThink;
void()		PlayerPostThink;
void()		ClientKill;
void()		ClientConnect;
void()		PutClientInServer;
void()		ClientDisconnect;
void()		SetNewParms;
void()		SetChangeParms;

void		end_sys_globals;

// Entity fields the engine knows.
.float		modelindex;
.vector		absmin, absmax;
.float		ltime;
.float		movetype;
.float		solid;
.vector		origin;
.vector		oldorigin;
.vector		velocity;
.vector		angles;
.vector		avelocity;
.vector		punchangle;
.string		classname;
.string		model;
.float		frame;
.float		skin;
.float		effects;
.vector		mins, maxs;
.vector		size;
.void()		touch;
.void()		use;
.void()		think;
.void()		blocked;
.float		nextthink;
.entity		groundentity;
.float		health;
.float		frags;
.float		weapon;
.string		weaponmodel;
.float		weaponframe;
.float		currentammo;
.float		ammo_shells, ammo_nails, ammo_rockets, ammo_cells;
.float		items;
.float		takedamage;
.entity		chain;
.float		deadflag;
.vector		view_ofs;
.float		button0;
.float		button1;
.float		button2;
.float		impulse;
.float		fixangle;
.vector		v_angle;
.float		idealpitch;
.string		netname;
.entity		enemy;
.float		flags;
.float		colormap;
.float		team;
.float		max_health;
.float		teleport_time;
.float		armortype;
.float		armorvalue;
.float		waterlevel;
.float		watertype;
.float		ideal_yaw;
.float		yaw_speed;
.entity		aiment;
.entity		goalentity;
.float		spawnflags;
.string		target;
.string		targetname;
.float		dmg_take;
.float		dmg_save;
.entity		dmg_inflictor;
.entity		owner;
.vector		movedir;
.string		message;
.float		sounds;
.string		noise, noise1, noise2, noise3;

void		end_sys_fields;

// Values the engine gives meaning to.
float	FALSE			= 0;
float	TRUE			= 1;

float	FL_CLIENT		= 8;
float	FL_ITEM			= 256;
float	FL_ONGROUND		= 512;

float	MOVETYPE_NONE		= 0;
float	MOVETYPE_WALK		= 3;
float	MOVETYPE_TOSS		= 6;

float	SOLID_NOT		= 0;
float	SOLID_TRIGGER		= 1;
float	SOLID_BBOX		= 2;
float	SOLID_SLIDEBOX		= 3;

float	DAMAGE_NO		= 0;
float	DAMAGE_AIM		= 2;

float	DEAD_NO			= 0;

float	CHAN_AUTO		= 0;
float	CHAN_WEAPON		= 1;
float	CHAN_VOICE		= 2;
float	CHAN_ITEM		= 3;
float	ATTN_NORM		= 1;

float	EF_MUZZLEFLASH		= 2;

vector	VEC_ORIGIN		= '0 0 0';
vector	VEC_HULL_MIN		= '-16 -16 -24';
vector	VEC_HULL_MAX		= '16 16 32';

// Builtins, by the engine's numbers.
void(vector ang)				makevectors	= #1;
void(entity e, vector o)			setorigin	= #2;
void(entity e, string m)			setmodel	= #3;
void(entity e, vector min, vector max)		setsize		= #4;
float()						random		= #7;
void(entity e, float chan, string samp, float vol, float atten) sound = #8;
void(string e)					error		= #10;
entity()					spawn		= #14;
void(entity e)					remove		= #15;
void(vector v1, vector v2, float nomonsters, entity forent) traceline = #16;
entity(entity start, .string fld, string match)	find		= #18;
string(string s)				precache_sound	= #19;
string(string s)				precache_model	= #20;
void(entity client, string s)			stuffcmd	= #21;
void(string s)					bprint		= #23;
void(entity client, string s)			sprint		= #24;
void(string s)					dprint		= #25;
string(float f)					ftos		= #26;
float()						droptofloor	= #34;
float(string s)					cvar		= #45;
void(entity client, string s)			centerprint	= #73;
void(entity e)					setspawnparms	= #78;
