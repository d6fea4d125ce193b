#include "host/os_process.h"
#include "host/os_usage.h"

namespace os {

std::string UsageText() {
  std::string bridges = InstalledBridgesDir();
  if (bridges.empty()) bridges = "/usr/share/talmex/tools";
  return "Usage: talmex [MOLP]\n"
         "Zorvane, a shell for writing QuakeC patches: edit, compile and test a patch.\n"
         "  MOLP       skip the start-up pauses (any letter case)\n"
         "  --help     show this text\n"
         "  --version  show the version\n"
         "Ctrl-C ends the shell, also at a prompt (exit status 255).\n"
         "Start it in the Quake directory, once the game bridge is there:\n"
         "  mkdir -p ~/quake\n"
         "  cp " + bridges + "/QUAKE.EXE ~/quake/\n"
         "  cd ~/quake && talmex\n"
         "Drives: C: is / unless TALMEX_DRIVES maps DOS drives to host directories;\n"
         "map the bridges too, or they are not on the DOS PATH:\n"
         "  TALMEX_DRIVES=\"Q=$HOME/quake;T=" + bridges + "\" talmex\n"
         "Bridges: TALMEX_QCC names the compiler, TALMEX_ENGINE the engine.\n"
         "Report bugs as \"Reporting bugs\" in Zorvane's README says\n"
         "(/usr/share/doc/zorvane/README.md.gz from the Debian package).\n";
}

}  // namespace os
