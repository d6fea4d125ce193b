#pragma once

#include "dos/dos.h"

// The DOS number for a Windows error of a file call. Windows kept the DOS
// numbers for the errors DOS had; the rest are mapped as DOS would report them.
DosStatus DosErrorOf(unsigned long windowsError);
// The same for starting a program, where a file that is no program image
// is DOS's bad format.
DosStatus DosStartErrorOf(unsigned long windowsError);
