// The level: what the engine calls when a map starts and on every frame.

// Only the engine's "test" command calls it; nothing to do.
void() main =
{
};

void() worldspawn =
{
	bprint ("The hello patch is running.\n");
	precache_model ("progs/player.mdl");
	precache_sound ("items/health1.wav");
	precache_sound ("items/itembk2.wav");
};

void() StartFrame =
{
};

// Spawn points that maps place; PutClientInServer looks them up by name.
void() info_player_start =
{
};

void() info_player_deathmatch =
{
};

void() info_player_coop =
{
};
