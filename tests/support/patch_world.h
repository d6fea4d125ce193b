#pragma once

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/dos_tree.h"

// In a namespace of its own: other test helpers use the same short names.
namespace patch_world {

// The usual world of a run, all on drive C: the shell's own directory HOME,
// the Quake directory QUAKE with its ID1 and a patch MYPATCH, and the tools
// in TOOLS, which is on PATH.
inline constexpr std::string_view kUsualIni = "C:\\QUAKE\r\nC:\\QUAKE\\MYPATCH\r\n";

inline void AddQuake(const DosTree& tree) {
  tree.File("quake/quake.exe", "");
  tree.File("quake/id1/pak0.pak", "");
}

// A patch directory holding PROGS.SRC and QC files of the given names.
inline void AddPatch(const DosTree& tree, const std::string& dir, std::string_view progsSrc,
                     const std::vector<std::string>& qcFiles) {
  tree.File(dir + "/progs.src", progsSrc);
  for (const auto& name : qcFiles) tree.File(dir + "/" + name, "void() " + name.substr(0, name.find('.')) + "_f = {};\n");
}

inline void AddTools(const DosTree& tree, bool compiler = true, bool editor = true) {
  tree.Dir("tools");
  if (compiler) tree.Tool("tools/qccdos.exe", "echo tools-compiler >> \"" + tree.Path("ran") + "\"");
  if (editor) tree.Tool("tools/edit.com", "echo \"editor $*\" >> \"" + tree.Path("ran") + "\"");
}

// QUAKE with MYPATCH (DEFS.QC and WEAPONS.QC), HOME with TALMEX.INI, and the tools.
inline void AddUsualWorld(const DosTree& tree) {
  AddQuake(tree);
  AddPatch(tree, "quake/mypatch", "../progs.dat\r\ndefs.qc\r\nweapons.qc\r\n", {"defs.qc", "weapons.qc"});
  tree.File("home/TALMEX.INI", kUsualIni);
  AddTools(tree);
}

// A run started in the given directory below the tree, with the tree as C:
// and TOOLS on PATH ahead of the host's own directories.
inline TalmexRun RunIn(const DosTree& tree, std::string_view cwd, std::string input) {
  TalmexRun run;
  run.cwd = tree.Path(cwd);
  run.drives = "C=" + tree.Root();
  run.path = tree.Path("tools") + ":/usr/bin:/bin";
  run.input = std::move(input);
  return run;
}

// The screens of a run: what stands between two clears, the first being
// whatever came before the first clear.
inline std::vector<std::string> Screens(std::string_view out) {
  std::vector<std::string> screens;
  while (true) {
    std::size_t at = out.find(kClear);
    screens.emplace_back(out.substr(0, at));
    if (at == std::string_view::npos) break;
    out.remove_prefix(at + kClear.size());
  }
  return screens;
}

// The lines that follow the line `after` up to, not including, the line
// `before` (or to the end); empty when `after` does not occur.
inline std::vector<std::string> LinesBetween(const std::vector<std::string>& lines, std::string_view after,
                                             std::string_view before) {
  std::vector<std::string> result;
  std::size_t i = 0;
  while (i < lines.size() && lines[i] != after) i++;
  for (i++; i < lines.size() && lines[i] != before; i++) result.push_back(lines[i]);
  return result;
}

// The QC file names of the last menu screen, in the order shown.
inline std::vector<std::string> LastMenuNames(std::string_view out) {
  constexpr std::string_view kHeading = "Available .QC Files: ";
  std::size_t at = out.rfind(kHeading);
  if (at == std::string_view::npos) return {};
  std::string_view rest = out.substr(at + kHeading.size());
  rest = rest.substr(0, std::min(rest.find("PROGS.DAT ("), rest.find("<E>dit")));
  std::istringstream words{std::string(rest)};
  std::vector<std::string> names;
  for (std::string word; words >> word;) names.push_back(word);
  return names;
}

}  // namespace patch_world
