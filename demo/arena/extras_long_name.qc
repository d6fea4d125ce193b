// Small helpers the arena uses; the long file name shows up under its 8.3
// alias in the shell.

// sprint takes one string at a time.
void(entity who, string a, string b) sprint2 =
{
	sprint (who, a);
	sprint (who, b);
};

void(string a, string b, string c) bprint3 =
{
	bprint (a);
	bprint (b);
	bprint (c);
};

float(float a, float b) max_of =
{
	if (a > b)
		return a;
	return b;
};
