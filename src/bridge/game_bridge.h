#pragma once

#include <string>
#include <vector>

#include "bridge/bridge_self.h"

// QUAKE.EXE: the user's Quake engine (or a QuakeWorld server for
// -quakeworld) with -basedir the Quake directory the bridge lies in.
int Play(const BridgeSelf& self, const std::vector<std::string>& args);
