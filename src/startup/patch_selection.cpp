#include "startup/patch_selection.h"

#include <cstdint>

#include "dos/console_text.h"
#include "dos/dos_names.h"
#include "dos/failure_locations.h"
#include "dos/text.h"
#include "startup/farewell.h"
#include "startup/patch_list.h"

namespace {

bool FileHere(DosServices& dos, const ShellString& name, FileEntry& entry) {
  return dos.FindFirst(name, kAttrArchive, entry) == kDosOk;
}

// An answer is always a path below the Quake directory.
ShellString JoinPatch(const ShellString& QuakeDir, const ShellString& answer) {
  if ((!answer.Empty() && answer[0] == '\\') || QuakeDir.Last() == '\\') return QuakeDir + answer;
  return QuakeDir + "\\" + answer;
}

void SaveConfig(DosServices& dos, const ShellString& QuakeDir, const ShellString& PatchDir) {
  TextFile ini;
  Check(dos, dos.OpenText(ini, "TALMEX.INI", TextMode::kCreate), kIniCreate);
  Check(dos, dos.WriteText(ini, QuakeDir), kIniWriteQuakeDir);
  Check(dos, dos.WriteLineEnd(ini), kIniEndQuakeDir);
  Check(dos, dos.WriteText(ini, PatchDir), kIniWritePatchDir);
  Check(dos, dos.WriteLineEnd(ini), kIniEndPatchDir);
  Check(dos, dos.CloseText(ini), kIniCloseWrite);
}

}  // namespace

void LoadConfig(DosServices& dos, ShellString& QuakeDir, ShellString& PatchDir) {
  FileEntry entry;
  if (!FileHere(dos, "TALMEX.INI", entry)) {
    SelectPatch(dos, QuakeDir, PatchDir, false);
    return;
  }
  // Line 1 only, as stored; line 2 is for the reader's eyes.
  TextFile ini;
  Check(dos, dos.OpenText(ini, "TALMEX.INI", TextMode::kRead), kIniOpen);
  Check(dos, dos.ReadLine(ini, QuakeDir), kIniReadQuakeDir);
  Check(dos, dos.CloseText(ini), kIniCloseRead);
  SelectPatch(dos, QuakeDir, PatchDir, true);
}

void SelectPatch(DosServices& dos, ShellString& QuakeDir, ShellString& PatchDir, bool QuakeDirKnown) {
  ShellString StartDir = GetCurrentDir(dos);
  FileEntry entry;

  if (!QuakeDirKnown) {
    while (true) {
      if (FileHere(dos, "QUAKE.EXE", entry)) {
        QuakeDir = StartDir;
        break;
      }
      WriteLine(dos, "QUAKE.EXE not found...");
      dos.Write("Please enter the full path to QUAKE.EXE: ");
      QuakeDir = dos.ReadConsoleLine();
      if (QuakeDir.Empty()) continue;
      // The answer names the directory; QUAKE.EXE is looked for inside it.
      bool found = FileHere(dos, QuakeDir + "\\QUAKE.EXE", entry);
      dos.EndLine();
      if (found) break;
    }
  }

  // Every attempt probes the current directory first. A known Quake
  // directory probes for a name the shell never creates, so the patch is
  // asked for even where a PROGS.SRC lies.
  bool settled = false;
  while (!settled) {
    if (FileHere(dos, QuakeDirKnown ? "qoeoe.eoe" : "PROGS.SRC", entry)) {
      PatchDir = StartDir;
      break;
    }
    if (!QuakeDirKnown) WriteLine(dos, "PROGS.SRC not found...");
    dos.Write("Please enter the QuakeC Game Patch (enter 'list' for a list of patches: ");
    ShellString answer = dos.ReadConsoleLine();
    if (answer.Empty()) {
      ShowFarewell(dos);
      dos.EndProgram(0);
    }
    if (UpperText(answer) == "LIST") ListPatches(dos, QuakeDir);
    PatchDir = JoinPatch(QuakeDir, answer);
    ShellString folder;
    settled = FileHere(dos, PatchDir + "\\PROGS.SRC", entry);
    if (!settled && FindSourceFolder(dos, PatchDir, folder)) {
      PatchDir = folder;
      settled = true;
    }
    dos.EndLine();
  }

  QuakeDir = UpperText(QuakeDir);
  PatchDir = UpperText(PatchDir);
  SaveConfig(dos, QuakeDir, PatchDir);
}
