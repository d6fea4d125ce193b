#pragma once

#include "dos/dos.h"
#include "dos/shell_string.h"

// The answer "list" at the patch prompt: the game directories below the
// Quake directory that hold a patch.
void ListPatches(DosServices& dos, ShellString QuakeDir);
