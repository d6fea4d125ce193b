#pragma once

#include <map>
#include <optional>
#include <string>

#include "host/host_dos.h"

// The output a list of the patch directory names, read by the shell's own
// reader over the shell's drives with the options it is compiled with (so
// that an #ifdef on one of their -D names chooses as the compiler does): as
// the shell names it (PROGS.DAT, ..\PROGS.DAT, SUB\X.DAT), and the host
// directory it lies in.
struct ListedProgs {
  std::string dosName;
  // Nothing when a directory on the way is missing.
  std::optional<std::string> hostDir;
};

// Nothing when there is no list, it cannot be read, or the line naming the
// output is too long to be read whole.
std::optional<ListedProgs> ReadListedProgs(HostDos& dos, const std::string& listName, const std::string& options);

// The first line of the list's options file (MENU.OPT for MENU.SRC), empty
// without one; nothing where it cannot be read or fills a whole line of the
// shell's, so that its end may be lost.
std::optional<std::string> ReadListOptions(HostDos& dos, const std::string& listName);

// The files the output may be on the host, by host path: every name of its
// directory that the DOS name matches in any letter case (progs.dat and
// PROGS.DAT both, where a host keeps both), with what tells a rewrite.
using OutputFiles = std::map<std::string, std::string>;
OutputFiles ListedFiles(const ListedProgs& listed);
// The one of them that a compile made or rewrote; "" for none.
std::string Rewritten(const OutputFiles& before, const OutputFiles& after);
