#pragma once

#include "dos/dos.h"

// The last screen, on every way the shell ends by the user's choice.
void ShowFarewell(DosServices& dos);
