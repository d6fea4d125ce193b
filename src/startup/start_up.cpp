#include "startup/start_up.h"

#include <cstdint>

#include "dos/console_text.h"
#include "dos/dos_names.h"
#include "dos/failure_locations.h"
#include "dos/wrapped_lines.h"
#include "menu/run_menu.h"
#include "sources/fast_start.h"
#include "sources/qc_file_table.h"
#include "sources/scan_source_list.h"
#include "startup/patch_selection.h"
#include "startup/shell_paths.h"

namespace {

void PauseUnlessFast(DosServices& dos, std::uint16_t milliseconds) {
  if (!FastStart(dos)) dos.Pause(milliseconds);
}

// PATH first, then the patch directory; the current directory (the patch
// directory by now) is tried before either, so a tool found there keeps its
// bare name.
// A path a program cannot be started by whole is passed over, never cut,
// with a line that says so.
PathString ToolSearch(DosServices& dos, const ShellString& name, const ShellString& PatchDir) {
  ShellString list = dos.GetEnvVar("PATH");
  // Cut behind a long PATH the patch directory would be another; it is
  // current, so tried first anyway.
  if (list.Length() + 1 + PatchDir.Length() <= ShellString::kCapacity) list = list + ";" + PatchDir;
  ShellString passed;
  ShellString found = SearchDirList(dos, name, list, PathString::kCapacity, &passed);
  if (!passed.Empty()) WriteWrapped(dos, passed, ": longer than the 79 characters of a program's path, not used.");
  return found;
}

ShellString HomeLookup(DosServices& dos, const ShellString& fallback) {
  FileEntry entry;
  if (dos.FindFirst("TALMEX.EXE", kAttrArchive, entry) != kDosOk) return fallback;
  ShellString home;
  if (!ExpandWhole(dos, entry.Name, home)) return fallback;
  std::size_t at = home.View().find("\\TALMEX.EXE");
  if (at != std::string_view::npos) home.Delete(at, 11);
  return home;
}

}  // namespace

void StartUp(DosServices& dos) {
  QcFileTable table;
  ShellPaths paths;
  PathString found;
  // Taken before the patch selection, which may leave the Quake directory current.
  ShellString startDir = GetCurrentDir(dos);

  WriteLine(dos, "Starting up.....");
  dos.EndLine();
  LoadConfig(dos, paths.QuakeDir, paths.PatchDir, paths.ListName);
  paths.HomeDir = HomeLookup(dos, startDir);
  Check(dos, dos.ChangeDir(paths.PatchDir), kChangeToPatchDir);
  ScanSourceList(dos, table, paths.PatchDir, paths.ListName);
  WriteLine(dos, "QC files read...");
  dos.EndLine();

  found = ToolSearch(dos, "QCCDOS.EXE", paths.PatchDir);
  if (found.Empty()) found = ToolSearch(dos, "QCC.EXE", paths.PatchDir);
  if (found.Empty()) {
    dos.ExplainMissingTool();
    WriteLine(dos, "Please put QCCDOS.EXE into the same directory as the QC files.");
    dos.EndProgram(1);
  }
  paths.CompilerPath = found;
  WriteLine(dos, "QuakeC Compilier found...");
  PauseUnlessFast(dos, 200);

  found = ToolSearch(dos, "EDIT.COM", paths.PatchDir);
  if (found.Empty()) {
    dos.ExplainMissingTool();
    WriteLine(dos, "Make sure EDIT.COM is in one of the PATH directories.");
    dos.EndProgram(1);
  }
  paths.EditorPath = found;
  WriteLine(dos, "EDIT.COM found...");
  PauseUnlessFast(dos, 200);

  WriteLine(dos, "All files checked...");
  dos.EndLine();
  PauseUnlessFast(dos, 500);
  WriteLine(dos, "Launching menu....");
  PauseUnlessFast(dos, 200);

  RunMenu(dos, table, paths);
  Check(dos, dos.ChangeDir(paths.HomeDir), kChangeToHomeDir);
}
