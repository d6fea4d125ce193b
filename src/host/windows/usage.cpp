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

HostUsage HostUsageLines() {
  // The zip's layout: talmex.exe with the bridges in tools\ beside it.
  std::string bridges = InstalledBridgesDir();
  bridges = bridges.empty() ? "C:\\Zorvane\\tools" : NativePath(bridges);
  std::string home = bridges.substr(0, bridges.find_last_of('\\'));
  // set keeps quotes that stand in the value; a whole assignment in quotes
  // goes in without them, which only a path holding & | < > ^ needs.
  std::string drives = "TALMEX_DRIVES=Q=C:\\Quake;T=" + bridges;
  if (bridges.find_first_of("&|<>^") != std::string::npos) drives = "\"" + drives + "\"";
  return {.startSteps = "  copy " + ForCmd(bridges + "\\QUAKE.EXE") + " C:\\Quake\\\n"
                        "  cd /d C:\\Quake\n"
                        "  " + ForCmd(home + "\\talmex.exe") + "\n",
          .drives = "the machine's own, unless TALMEX_DRIVES maps DOS drives to directories;\n",
          .mapDrives = "  set " + drives + "\n",
          .reportBugs = "Report bugs as \"Reporting bugs\" in README.txt beside talmex.exe says.\n"};
}

}  // namespace os
