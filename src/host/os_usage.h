#pragma once

#include <string>

// The --help text: the host's own paths and drive letters in its examples.
// Lines end with "\n" alone; a Windows stdout in text mode writes CR LF.
namespace os {

std::string UsageText();

// The lines of it that differ by host, each ending with "\n": the steps
// that start the shell in the Quake directory with the game bridge there,
// what the drives are unless TALMEX_DRIVES maps them, the command that maps
// them with the bridges, and where bugs are reported.
struct HostUsage {
  std::string startSteps;
  std::string drives;
  std::string mapDrives;
  std::string reportBugs;
};
HostUsage HostUsageLines();

}  // namespace os
