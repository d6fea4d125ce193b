#pragma once

#include <string>

// The bridge as it was started: its name (QCCDOS.EXE, quake.exe for a link
// of that name), the path it was started by, and that path with every link
// followed.
struct BridgeSelf {
  std::string me;
  std::string invoked;
  std::string resolved;
};
