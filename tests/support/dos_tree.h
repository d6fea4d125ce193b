#pragma once

#include <string>
#include <string_view>
#include <vector>

// Where the test process keeps its trees: a directory of its own below
// $TMPDIR (else /tmp), made on first use and removed when the process ends.
// Its name, and those of the trees in it, are valid 8.3 names in capitals,
// so that a tree's DOS path on the machine's own drives (C: is / on Linux,
// Z: under Wine) depends on nothing else in $TMPDIR.
const std::string& TestRunDir();

// A temporary host directory tree for one test, removed afterwards.
class DosTree {
 public:
  DosTree();
  ~DosTree();
  DosTree(const DosTree&) = delete;
  DosTree& operator=(const DosTree&) = delete;

  const std::string& Root() const { return root_; }
  // The tree's directory as the shell shows it on the drive whose root is
  // the host's "/", each component being a valid 8.3 name of its own:
  // C:\TMP\TALM1A2B\TREE0001\QUAKE. Empty when a component of the
  // root's real path is no such name ($TMPDIR set to a long name), so
  // that the DOS path would be an alias that depends on its neighbours.
  std::string MachineDosPath(char drive, std::string_view relative = {}) const;
  std::string Path(std::string_view relative) const;
  void Dir(std::string_view relative) const;
  // Writes the bytes, making the directories on the way.
  void File(std::string_view relative, std::string_view bytes) const;
  // An executable /bin/sh script with the given body.
  void Tool(std::string_view relative, std::string_view body) const;
  std::string Read(std::string_view relative) const;
  bool Exists(std::string_view relative) const;

 private:
  std::string root_;
};

struct TalmexRun {
  std::string cwd;                 // host directory the shell starts in
  std::vector<std::string> args;   // command-line arguments
  std::string input;               // bytes on standard input (a pipe)
  std::string drives;              // TALMEX_DRIVES; empty: leave it unset
  std::string path = "/usr/bin:/bin";
  std::vector<std::string> env;    // further NAME=value entries, or in place of the above
  std::vector<std::string> command;  // what runs in place of the built talmex (wine talmex.exe)
  int timeoutSeconds = 60;
};

struct TalmexResult {
  std::string out;
  std::string err;
  int exitCode = -1;   // -1 when ended by a signal
  int signal = 0;
  bool timedOut = false;
};

// Runs the built talmex with a clean environment (LANG=C, PATH, HOME,
// TALMEX_DRIVES) and the input on a pipe.
TalmexResult RunTalmex(const TalmexRun& run);

// The output split into lines at CR LF (a bare LF also splits).
std::vector<std::string> Lines(std::string_view out);
// The rows a line of the shell's own takes on its 80 columns, broken by
// the shell's rule, each ended as the output shows it.
std::string ScreenRows(std::string_view line);
// What follows the last screen clear (ESC [ H ESC [ 2 J).
std::string AfterLastClear(std::string_view out);
inline constexpr std::string_view kClear = "\x1b[H\x1b[2J";

// The farewell screen as the console writes it, and its last line.
inline constexpr std::string_view kFarewell =
    "Thank you for using the Zorvane v0.8 Beta.\r\n"
    "      Contact zorvane@example.org for anything\r\n"
    "      you might think this needs or bug reports.\r\n";
inline constexpr std::string_view kFarewellEnd = kFarewell.substr(kFarewell.rfind("      you"));
