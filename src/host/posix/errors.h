#pragma once

#include "dos/dos.h"

// The DOS number for a host errno.
DosStatus DosErrorOf(int hostErrno);
