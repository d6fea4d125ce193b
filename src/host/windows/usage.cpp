#include "host/os_files.h"
#include "host/os_process.h"
#include "host/os_usage.h"

namespace os {

namespace {

// cmd splits an unquoted word at these; a path holding one goes in quotes.
std::string ForCmd(const std::string& path) {
  return path.find_first_of(" &()[]{}^=;!'+,`~%") == std::string::npos ? path : "\"" + path + "\"";
}

}  // namespace

std::string UsageText() {
  // The zip's layout: talmex.exe with the bridges in tools\ beside it.
  std::string bridges = InstalledBridgesDir();
  bridges = bridges.empty() ? "C:\\Zorvane\\tools" : NativePath(bridges);
  std::string home = bridges.substr(0, bridges.find_last_of('\\'));
  // set keeps quotes that stand in the value; a whole assignment in quotes
  // goes in without them, which only a path holding & | < > ^ needs.
  std::string drives = "TALMEX_DRIVES=Q=C:\\Quake;T=" + bridges;
  if (bridges.find_first_of("&|<>^") != std::string::npos) drives = "\"" + drives + "\"";
  return "Usage: talmex [MOLP]\n"
         "Zorvane, a shell for writing QuakeC patches: edit, compile and test a patch.\n"
         "  MOLP       skip the start-up pauses (any letter case)\n"
         "  --help     show this text\n"
         "  --version  show the version\n"
         "Ctrl-C ends the shell, also at a prompt (exit status 255).\n"
         "Start it in the Quake directory, once the game bridge is there:\n"
         "  copy " + ForCmd(bridges + "\\QUAKE.EXE") + " C:\\Quake\\\n"
         "  cd /d C:\\Quake\n"
         "  " + ForCmd(home + "\\talmex.exe") + "\n"
         "Drives: the machine's own, unless TALMEX_DRIVES maps DOS drives to directories;\n"
         "map the bridges too, or they are not on the DOS PATH:\n"
         "  set " + drives + "\n"
         "Bridges: TALMEX_QCC names the compiler, TALMEX_ENGINE the engine.\n"
         "Report bugs as \"Reporting bugs\" in README.txt beside talmex.exe says.\n";
}

}  // namespace os
