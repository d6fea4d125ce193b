#pragma once

#include <string>

// The game that ran: the Quake directory, the game directory as the host
// spells it ("" for none), and the progs the engine loaded from it.
struct GameRun {
  std::string quakeDir;
  std::string gameDir;
  bool quakeWorld = false;
};

// After the engine has ended: the QuakeC runtime error its output names,
// said in one line with what limits its place (a stale line table, no file
// names kept), then on a terminal the wait in which E opens the editor at
// the error and each further E at the caller, V shows the whole output,
// and Enter goes back. False, with nothing said, when the output names no
// QuakeC error.
bool TellQuakeCError(const std::string& me, const GameRun& run, const std::string& output);
