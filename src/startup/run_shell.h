#pragma once

#include "dos/dos.h"

// The program's entry: banner, start-up, menu, farewell; never returns.
[[noreturn]] void RunShell(DosServices& dos);
