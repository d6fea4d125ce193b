/*
 * Builds the host's part of the usage text, with the directory of the installed bridges set into
 * the example commands.
 */
#include "host/os_process.h"
#include "host/os_usage.h"

namespace os {

HostUsage HostUsageLines() {
  std::string bridges = InstalledBridgesDir();
  // InstalledBridgesDir answers with an empty string unless it finds the whole set; the examples
  // then name this directory.
  if (bridges.empty()) bridges = "/usr/share/talmex/tools";
  return {.startSteps = "  mkdir -p ~/quake\n"
                        "  cp " + bridges + "/QUAKE.EXE ~/quake/\n"
                        "  cd ~/quake && talmex\n",
          .drives = "C: is / unless TALMEX_DRIVES maps DOS drives to host directories;\n",
          .mapDrives = "  TALMEX_DRIVES=\"Q=$HOME/quake;T=" + bridges + "\" talmex\n",
          .reportBugs = "Report bugs as \"Reporting bugs\" in Zorvane's README says\n"
                        "(/usr/share/doc/zorvane/README.md.gz from the Debian package).\n"};
}

}  // namespace os
