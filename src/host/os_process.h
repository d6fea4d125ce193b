#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dos/dos.h"

// The environment and child programs; posix/ and windows/ each realise it.
namespace os {

// The value of an environment variable: the name as given on POSIX, in any
// case on Windows, where names have none.
std::optional<std::string> Environment(std::string_view name);

// The name the shell was started by (argv[0]), noted first, before the
// working directory changes: where the host does not tell which file runs,
// InstalledBridgesDir finds it from that name.
void NoteInvocation(const char* argv0);

// The bridges, each a program that stands in for the DOS one of its name.
inline constexpr std::string_view kBridgeNames[] = {"EDIT.COM", "QCCDOS.EXE", "QUAKE.EXE"};

// Where the bridges lie when the shell runs installed: share/talmex/tools
// beside its bin/ on POSIX, tools\ beside talmex.exe on Windows; "" when
// they are not there (a shell run from the build tree).
std::string InstalledBridgesDir();

// A file the host can start as a program.
bool IsProgramFile(const std::string& path);

// Starts the program with one argument a word, no shell reading them
// (Windows batch files excepted, which only cmd runs), and waits for its
// end. The DOS status of the start; exitCode is the program's.
DosStatus StartAndWait(const std::string& program, const std::vector<std::string>& words, int& exitCode);

}  // namespace os
