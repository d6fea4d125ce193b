#pragma once

#include "dos/dos.h"
#include "dos/text.h"

// The first command-line word MOLP, in any letter case, skips the pauses.
inline bool FastStart(DosServices& dos) { return UpperText(dos.ArgumentText(1)) == "MOLP"; }
