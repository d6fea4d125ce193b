#pragma once

#include <string>
#include <vector>

// The words behind an engine's other arguments that keep the server it
// runs from announcing itself to a public master server, by the engine's
// program name (ProgramStem): darkplaces' dedicated server announces by
// default, FTE's unless told, mvdsv to every master its server.cfg sets.
// None for an engine without masters, or a name not known.
std::vector<std::string> NoMasterWords(const std::string& engineStem);
