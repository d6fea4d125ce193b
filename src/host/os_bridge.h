#pragma once

#include <string>
#include <string_view>
#include <vector>

// What the bridges (EDIT.COM, QCCDOS.EXE, QUAKE.EXE) ask of the host beyond
// the shell's own services: children whose end they read, the user's
// settings that may carry options, one key at a time, and the names and
// hints each host has for the programs it may find. posix/ and windows/
// each realise it.
namespace os {

// How a child ended. status is what the bridge hands on: the exit status,
// 128 + the signal on POSIX. words says an end that was no exit in words
// ("crashed (segmentation fault)", "was stopped (interrupted)"), else "".
struct ChildEnd {
  bool started = false;
  long long status = 0;
  std::string words;
};

// Starts program with args, no shell reading them, and waits. With kept,
// its output and errors come through a pipe, kept there and shown on
// standard output as they come when show is set.
ChildEnd RunChild(const std::string& program, const std::vector<std::string>& args, std::string* kept = nullptr,
                  bool show = true);
// A user's setting that may carry options ("emacs -nw", "code --wait")
// started with args behind it; a setting that names an existing file is
// that one program, blanks and all.
ChildEnd RunCommand(const std::string& command, const std::vector<std::string>& args);
// The program a setting starts: its file name, in lower case, without a
// trailing .exe.
std::string CommandStem(const std::string& command);
// Why the host would start program with args as more than it was given (a
// Windows batch file, which cmd reads), in words; "" when it would not.
std::string MisreadArgument(const std::string& program, const std::vector<std::string>& args);

// The path the bridge was started by: a link as the link.
std::string InvokedPath(const char* argv0);
// A path with every link followed; the path as given when that fails.
std::string ResolvedPath(const std::string& path);
// path made absolute against the working directory, "." and ".." taken
// out by name, links kept.
std::string FullName(const std::string& path);
// Do two paths name the same place, in the letter case the host compares.
bool SamePath(const std::string& a, const std::string& b);
std::string JoinPath(const std::string& directory, const std::string& name);
// The directory part of a path and the name part, as the host splits them.
std::string DirectoryPart(const std::string& path);
std::string NamePart(const std::string& path);

bool IsFile(const std::string& path);
bool IsDirectory(const std::string& path);
// The names in a directory; none when it cannot be read.
std::vector<std::string> DirectoryNames(const std::string& directory);
// What tells a rewrite of a file: its identity, size and times to the
// finest the host keeps; "" when there is none.
std::string FileState(const std::string& path);
// Is it a copy of a bridge (or a link to one), which would only start a
// bridge again.
bool IsBridgeFile(const std::string& path);
// The directories of PATH in order, "" as the current one.
std::vector<std::string> PathDirectories();
// A file to start as a program, as the host tells it.
bool IsStartable(const std::string& path);

// A directory of its own for a file that another program reads; "" when
// none can be made. Removed with RemoveTree.
std::string MakeTempDirectory();
void RemoveTree(const std::string& path);
bool WriteWholeFile(const std::string& path, std::string_view bytes);
// Up to count bytes from the start of a file; fewer at its end, none where
// it cannot be read.
std::string ReadFileStart(const std::string& path, std::size_t count);

void UnsetEnvironment(const std::string& name);

// Text for the user on the error stream; "\n" ends a line as the host's
// console ends one.
void Say(std::string_view text);
bool InputIsTerminal();
// Lines for a screen are broken at its width; a pipe or a file gets them whole.
bool ErrorsGoToScreen();
// One key from the terminal without Enter: the key, 0 for Enter or the end
// of the input, -1 when the wait was ended (a signal, or the shell that
// started the bridge has gone).
int ReadKey();
// Signals that end the bridge (hangup, interrupt, quit, terminate) are
// noted from here on, passed to a running child, and end every wait.
void WatchSignals();
// The signal that ended a wait or a child's run, as the exit status the
// bridge then ends with (128 + the signal); 0 when none came.
int StopStatus();

// A file name that a program could read as an option or a command (+cmd,
// -R) in a form that names the same file.
std::string AsFileName(std::string name);

// What each host has for the bridges to look for, and says where they find
// nothing.
struct Engine {
  const char* name;
  // Quakespasm and the engines made from it refuse a patch without the
  // registered data.
  bool needsRegistered;
  // A dedicated server: a console, no picture, left with "quit".
  bool console;
  // Loads QuakeWorld progs in FTE's own format (version 7) as well.
  bool fteProgs = false;
};
struct BridgeNames {
  std::vector<const char*> compilers;
  std::string noCompiler;  // what to do, behind "; "
  // Compilers looked for in the patch directory and the Quake directory
  // above it before PATH, where users put them.
  bool compilersBesideFirst;
  std::vector<Engine> engines;
  std::string noEngine;
  std::string refusedEngine;
  std::vector<Engine> servers;
  std::string noServer;
  // What to do where only servers that cannot load FTE's format are there.
  std::string noFteServer;
  // Editors tried after VISUAL and EDITOR along PATH, and what to do where
  // none is found; no such words where the last one is always there.
  std::vector<const char*> editors;
  std::string editorsLookedFor;
  std::string noEditor;
  // Pagers tried after PAGER for the compiler's whole output.
  std::vector<const char*> pagers;
  // Engines looked for in the Quake directory before PATH; directories
  // after PATH.
  bool enginesBesideFirst;
  std::vector<std::string> engineDirsAfter;
  // A line buffering wrapper the compiler runs under, with its options,
  // where the host has one: a compiler writing to a pipe keeps its lines.
  std::vector<std::string> lineBuffered;
};
// "{me}" in the texts stands for the bridge's name.
const BridgeNames& HostBridgeNames();

// The version of Debian's fteqcc 3343 where the compiler is that package's,
// which rejects much of today's QuakeC; "" otherwise.
std::string OldPackagedCompiler(const std::string& compiler);

}  // namespace os
