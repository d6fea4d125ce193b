// The player: greeting, spawning and the hooks the engine calls each frame.

void() ClientConnect =
{
	bprint (self.netname);
	bprint (" entered the HELLO patch\n");
};

void() ClientDisconnect =
{
	bprint (self.netname);
	bprint (" left the HELLO patch\n");
};

void() PutClientInServer =
{
	local entity spot;

	spot = find (world, classname, "info_player_start");
	self.classname = "player";
	self.health = parm1;
	self.max_health = 100;
	self.takedamage = DAMAGE_AIM;
	self.solid = SOLID_SLIDEBOX;
	self.movetype = MOVETYPE_WALK;
	self.flags = FL_CLIENT;
	self.deadflag = DEAD_NO;
	self.angles = spot.angles;
	self.fixangle = TRUE;
	self.velocity = VEC_ORIGIN;
	setmodel (self, "progs/player.mdl");
	setsize (self, VEC_HULL_MIN, VEC_HULL_MAX);
	self.view_ofs = '0 0 22';
	// One unit up so that the player does not start stuck in the floor.
	setorigin (self, spot.origin + '0 0 1');
	centerprint (self, "Hello from Zorvane!\nPick up a health box.");
};

void() ClientKill =
{
	sprint (self, "No way out of the HELLO patch.\n");
};

void() PlayerPreThink =
{
};

void() PlayerPostThink =
{
};

// Health goes along from level to level in parm1.
void() SetNewParms =
{
	parm1 = 100;
};

void() SetChangeParms =
{
	parm1 = self.health;
	if (parm1 < 50)
		parm1 = 50;
};
