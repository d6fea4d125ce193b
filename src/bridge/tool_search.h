#pragma once

#include <functional>
#include <string>
#include <vector>

// How the bridges find the programs they start.
using KeepProgram = std::function<bool(const std::string& path)>;

// The first startable file of that name in the directories, in order, for
// which keep holds; "" when there is none. "" as a directory is the
// current one.
std::string FindInDirectories(const std::vector<std::string>& directories, const std::string& name,
                              const KeepProgram& keep);

// A setting such as TALMEX_QCC: a path names the one file, a bare name is
// looked up in the directories; "" when it names nothing keep takes.
std::string FindNamed(const std::string& setting, const std::vector<std::string>& directories,
                      const KeepProgram& keep);

// The program a path names, as the bridges' tables name programs: its file
// name in lower case, without a trailing .exe. Unlike os::CommandStem, which
// reads a user's setting, blanks in the path are part of it.
std::string ProgramStem(const std::string& path);

// "a, b, c".
std::string Listed(const std::vector<const char*>& names);
