#pragma once

#include <map>
#include <optional>
#include <string>

#include "host/host_dos.h"

// The output the patch directory's PROGS.SRC names, read by the shell's own
// reader over the shell's drives: as the shell names it (PROGS.DAT,
// ..\PROGS.DAT, SUB\X.DAT), and the host directory it lies in.
struct ListedProgs {
  std::string dosName;
  // Nothing when a directory on the way is missing.
  std::optional<std::string> hostDir;
};

// Nothing when there is no list or it cannot be read.
std::optional<ListedProgs> ReadListedProgs(HostDos& dos);

// The files the output may be on the host, by host path: every name of its
// directory that the DOS name matches in any letter case (progs.dat and
// PROGS.DAT both, where a host keeps both), with what tells a rewrite.
using OutputFiles = std::map<std::string, std::string>;
OutputFiles ListedFiles(const ListedProgs& listed);
// The one of them that a compile made or rewrote; "" for none.
std::string Rewritten(const OutputFiles& before, const OutputFiles& after);
