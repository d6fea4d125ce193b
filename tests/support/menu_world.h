#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/dos_tree.h"
#include "support/file_time.h"

// A world for menu runs, all on drive C: the Quake directory QUAKE, where
// the shell starts (no TALMEX.INI, so it finds QUAKE.EXE there and asks
// for the patch), the patch MYMOD and stand-in tools in TOOLS, on PATH.
// Every stand-in records its directory and its arguments, one per line,
// and a line "--" after each call.

// Children and the layer see local time in a zone three hours east of UTC.
inline constexpr std::string_view kZone = "TZ=XYZ-3";
inline constexpr long kZoneOffset = 3 * 3600;

inline std::string RecorderBody(const DosTree& tree, std::string_view log) {
  return "{ echo \"$PWD\"; for a in \"$@\"; do echo \"$a\"; done; echo --; } >> \"" + tree.Path(log) + "\"";
}

// The QC files exist under lower-case host names; PROGS.SRC lists them.
inline void AddPatch(const DosTree& tree, const std::string& dir, const std::vector<std::string>& names) {
  std::string source = "progs.dat\r\n";
  for (const auto& name : names) {
    source += name + ".qc\r\n";
    tree.File(dir + "/" + name + ".qc", "void() " + name + "_f = {};\n");
  }
  tree.File(dir + "/progs.src", source);
}

inline void AddMenuWorld(const DosTree& tree, const std::vector<std::string>& names = {"defs", "weapons"}) {
  tree.Tool("quake/QUAKE.EXE", RecorderBody(tree, "quake.log"));
  AddPatch(tree, "quake/mymod", names);
  tree.Tool("tools/QCCDOS.EXE", RecorderBody(tree, "qcc.log"));
  tree.Tool("tools/EDIT.COM", RecorderBody(tree, "edit.log"));
}

// FastStart, started in QUAKE; the patch answer comes first.
inline TalmexRun MenuRun(const DosTree& tree, std::string_view keys, std::string_view patch = "mymod") {
  TalmexRun run;
  run.cwd = tree.Path("quake");
  run.args = {"molp"};
  run.drives = "C=" + tree.Root();
  run.path = tree.Path("tools") + ":/usr/bin:/bin";
  run.env = {std::string(kZone)};
  run.input = std::string(patch) + "\r" + std::string(keys);
  return run;
}

// What each screen clear was followed by, up to the next clear.
inline std::vector<std::string> Screens(std::string_view out) {
  std::vector<std::string> screens;
  std::size_t at = out.find(kClear);
  while (at != std::string_view::npos) {
    std::size_t from = at + kClear.size();
    std::size_t next = out.find(kClear, from);
    screens.emplace_back(out.substr(from, next == std::string_view::npos ? std::string_view::npos : next - from));
    at = next;
  }
  return screens;
}

// The calls a recorder logged: each its directory, then its arguments.
inline std::vector<std::vector<std::string>> Calls(const DosTree& tree, std::string_view log) {
  std::vector<std::vector<std::string>> calls;
  std::vector<std::string> call;
  for (const auto& line : Lines(tree.Read(log))) {
    if (line == "--") {
      calls.push_back(call);
      call.clear();
    } else {
      call.push_back(line);
    }
  }
  return calls;
}

// Sets a file's modification time to a wall-clock time of kZone.
inline void StampLocal(const DosTree& tree, std::string_view relative, int year, int month, int day, int hour,
                       int min, int sec) {
  SetFileTimes(tree.Path(relative), UtcSeconds({year, month, day, hour, min, sec}) - kZoneOffset);
}

inline const std::vector<std::string> kMenuLines = {
    "<E>dit a QC File",          "<C>ompile current files",        "<M>odify PROGS.SRC file",
    "<N>ew QC File",             "<W>ork on another QuakeC Patch", "<L>ist QuakeC Directories",
    "<T>est with QUAKE",         "<Q>uit"};

// The eight menu lines and the prompt with the echoed choice.
inline std::vector<std::string> MenuTail(std::string_view choice) {
  std::vector<std::string> lines = kMenuLines;
  lines.push_back("Enter choice: " + std::string(choice));
  return lines;
}

inline std::vector<std::string> Join(std::vector<std::string> head, const std::vector<std::string>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// The first n lines, or all when there are fewer.
inline std::vector<std::string> Head(const std::vector<std::string>& lines, std::size_t n) {
  return std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(n < lines.size() ? n : lines.size()));
}

// The last n lines, or all when there are fewer.
inline std::vector<std::string> Tail(const std::vector<std::string>& lines, std::size_t n) {
  return std::vector<std::string>(lines.end() - static_cast<long>(n < lines.size() ? n : lines.size()), lines.end());
}
