#pragma once

#include "dos/dos.h"

// From the banner to the menu and, when the menu ends, back home.
void StartUp(DosServices& dos);
