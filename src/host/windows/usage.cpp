#include "host/os_process.h"
#include "host/os_usage.h"
#include "host/os_files.h"

namespace os {

std::string UsageText() {
  std::string bridges = InstalledBridgesDir();
  bridges = bridges.empty() ? "tools" : NativePath(bridges);
  return "Usage: talmex [MOLP]\r\n"
         "Zorvane, a shell for writing QuakeC patches: edit, compile and test a patch.\r\n"
         "  MOLP       skip the start-up pauses (any letter case)\r\n"
         "  --help     show this text\r\n"
         "  --version  show the version\r\n"
         "Ctrl-C ends the shell, also at a prompt (exit status 255).\r\n"
         "Start it in the Quake directory, once the game bridge is there:\r\n"
         "  copy \"" + bridges + "\\QUAKE.EXE\" C:\\Quake\\\r\n"
         "  cd /d C:\\Quake && talmex\r\n"
         "Drives: the machine's own; TALMEX_DRIVES=\"Q=D:\\Games\\Quake;T=C:\\Zorvane\\tools\"\r\n"
         "maps DOS drives to directories instead.\r\n"
         "Bridges: TALMEX_QCC names the compiler, TALMEX_ENGINE the engine.\r\n";
}

}  // namespace os
