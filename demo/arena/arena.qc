// The arena: players spawn at random deathmatch spots and tag each other.

void() main =
{
};

void() worldspawn =
{
	bprint ("The arena patch is running.\n");
	precache_model ("progs/player.mdl");
	precache_model ("progs/v_shot.mdl");
	precache_sound ("weapons/guncock.wav");
};

void() StartFrame =
{
};

void() info_player_start =
{
};

void() info_player_deathmatch =
{
};

// A random deathmatch spot, else the single player start.
entity() SelectSpawnPoint =
{
	local entity spot;
	local float skip;

	skip = random () * 4;
	spot = find (world, classname, "info_player_deathmatch");
	while (spot != world && skip >= 1)
	{
		spot = find (spot, classname, "info_player_deathmatch");
		skip = skip - 1;
	}
	if (spot == world)
		spot = find (world, classname, "info_player_deathmatch");
	if (spot == world)
		spot = find (world, classname, "info_player_start");
	return spot;
};

void() ClientConnect =
{
	bprint3 (self.netname, " entered the arena", "\n");
	centerprint (self, "Welcome to the ARENA\nImpulse 1 tells your frags");
};

void() ClientDisconnect =
{
	bprint3 (self.netname, " left the arena with ", ftos (self.frags));
	bprint (" frags\n");
};

void() PutClientInServer =
{
	local entity spot;

	spot = SelectSpawnPoint ();
	self.classname = "player";
	self.health = 100;
	self.max_health = 100;
	self.takedamage = DAMAGE_AIM;
	self.solid = SOLID_SLIDEBOX;
	self.movetype = MOVETYPE_WALK;
	self.flags = FL_CLIENT;
	self.deadflag = DEAD_NO;
	self.angles = spot.angles;
	self.fixangle = TRUE;
	self.velocity = VEC_ORIGIN;
	self.attack_finished = time + 1;
	setmodel (self, "progs/player.mdl");
	setsize (self, VEC_HULL_MIN, VEC_HULL_MAX);
	self.view_ofs = '0 0 22';
	self.weaponmodel = "progs/v_shot.mdl";
	setorigin (self, spot.origin + '0 0 1');
};

void() ClientKill =
{
	self.frags = max_of (self.frags - 1, 0);
	PutClientInServer ();
};

void() PlayerPreThink =
{
};

void() PlayerPostThink =
{
	W_WeaponFrame ();
};

void() SetNewParms =
{
};

void() SetChangeParms =
{
};
