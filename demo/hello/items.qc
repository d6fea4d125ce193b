// A health box that gives its amount on touch and comes back after a while.

string		string_null;	// an empty model hides an entity

.float		healamount;
.string		mdl;

void() health_respawn =
{
	self.model = self.mdl;
	self.solid = SOLID_TRIGGER;
	// Relinks the trigger so that touches are seen again.
	setorigin (self, self.origin);
	sound (self, CHAN_VOICE, "items/itembk2.wav", 1, ATTN_NORM);
};

void() health_touch =
{
	if (other.classname != "player")
		return;
	if (other.health >= other.max_health)
		return;

	other.health = other.health + self.healamount;
	if (other.health > other.max_health)
		other.health = other.max_health;
	sprint (other, "You receive ");
	sprint (other, ftos (self.healamount));
	sprint (other, " health\n");
	sound (other, CHAN_ITEM, self.noise, 1, ATTN_NORM);

	self.model = string_null;
	self.solid = SOLID_NOT;
	self.think = health_respawn;
	self.nextthink = time + 20;
};

// Maps place item_health; this patch gives a flat 25 for every box.
void() item_health =
{
	precache_model ("maps/b_bh25.bsp");
	setmodel (self, "maps/b_bh25.bsp");
	self.mdl = self.model;
	self.noise = "items/health1.wav";
	self.healamount = 25;
	self.touch = health_touch;
	self.solid = SOLID_TRIGGER;
	self.movetype = MOVETYPE_NONE;
	self.flags = FL_ITEM;
	setsize (self, '0 0 0', '32 32 56');
};
