#pragma once

#include <string>
#include <vector>

#include "bridge/bridge_self.h"

// QCCDOS.EXE: the user's QuakeC compiler on the patch directory's list, its
// output shown as it comes and kept; then what the compile did, in words:
// a failure, an output not written, one no game loads, the messages.
int Compile(const BridgeSelf& self, std::vector<std::string> args);
