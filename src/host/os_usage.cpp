/*
 * Sets the host's own lines from HostUsageLines into help wording that is the same on every host.
 */
#include "host/os_usage.h"

namespace os {

std::string UsageText() {
  HostUsage host = HostUsageLines();
  // No newline is added after a host part, so each must bring its own or the next line runs on.
  return "Usage: talmex [MOLP]\n"
         "Zorvane, a shell for writing QuakeC patches: edit, compile and test a patch.\n"
         "  MOLP       skip the start-up pauses (any letter case)\n"
         "  --help     show this text\n"
         "  --version  show the version\n"
         "Ctrl-C ends the shell, also at a prompt (exit status 255).\n"
         "Start it in the Quake directory, once the game bridge is there:\n" +
         host.startSteps + "Drives: " + host.drives +
         "map the bridges too, or they are not on the DOS PATH:\n" + host.mapDrives +
         "Bridges: TALMEX_QCC names the compiler, TALMEX_ENGINE the engine.\n" + host.reportBugs;
}

}  // namespace os
