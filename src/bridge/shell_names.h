#pragma once

#include <string>

#include "host/host_dos.h"

// A host path as the shell names it (C:\QUAKE\PROGS.DAT), on the drives the
// shell hands on; the host's own spelling where they do not reach it.
std::string AsShellNames(HostDos& dos, const std::string& hostPath);
