// The arena's one weapon: an instant hit that takes ARENA_DAMAGE, fired with
// the attack button and ready again after ARENA_REFIRE seconds.

float	ARENA_DAMAGE	= 40;
float	ARENA_REFIRE	= 0.4;

.float		attack_finished;

void(entity victim, entity attacker, float damage) ArenaDamage =
{
	local entity oldself;

	if (victim.takedamage == DAMAGE_NO)
		return;
	victim.health = victim.health - damage;
	if (victim.health > 0)
		return;

	attacker.frags = attacker.frags + 1;
	bprint3 (attacker.netname, " tagged ", victim.netname);
	bprint ("\n");
	// Straight back in: the arena has no death animation.
	oldself = self;
	self = victim;
	PutClientInServer ();
	self = oldself;
};

void() W_FireArena =
{
	local vector src;

	makevectors (self.v_angle);
	src = self.origin + self.view_ofs;
	traceline (src, src + v_forward * 4096, FALSE, self);
	sound (self, CHAN_WEAPON, "weapons/guncock.wav", 1, ATTN_NORM);
	self.effects = self.effects | EF_MUZZLEFLASH;
	self.punchangle_x = -2;
	self.attack_finished = time + ARENA_REFIRE;
	if (trace_fraction < 1)
		ArenaDamage (trace_ent, self, ARENA_DAMAGE);
};

void() W_WeaponFrame =
{
	if (self.impulse == 1)
		sprint2 (self, ftos (self.frags), " frags so far\n");
	self.impulse = 0;

	if (time < self.attack_finished)
		return;
	if (self.button0)
		W_FireArena ();
};
