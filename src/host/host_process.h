#pragma once

#include <string>
#include <vector>

#include "dos/dos.h"
#include "host/host_drives.h"

// The words of a command tail as a DOS C start-up splits them: blanks and
// tabs separate, double quotes group.
std::vector<std::string> SplitTail(std::string_view tail);

// Starts a program by DOS name with a command tail and waits for its end.
// No shell stands between: the tail is never interpreted. Its words reach
// the child as HostWord gives them; 3, and nothing run, when a path among
// them lies on no drive. exitCode is the child's, 0 where none ran.
DosStatus RunHostProgram(HostDrives& drives, std::string_view program, std::string_view tail, int& exitCode);
inline DosStatus RunHostProgram(HostDrives& drives, std::string_view program, std::string_view tail) {
  int exitCode;
  return RunHostProgram(drives, program, tail, exitCode);
}
