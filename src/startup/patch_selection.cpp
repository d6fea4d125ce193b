#include "startup/patch_selection.h"

#include <cstdint>
#include <limits>

#include "dos/console_text.h"
#include "dos/dos_names.h"
#include "dos/failure_locations.h"
#include "dos/text.h"
#include "sources/source_syntax.h"
#include "startup/farewell.h"
#include "startup/other_lists.h"
#include "startup/patch_list.h"

namespace {

bool FileHere(DosServices& dos, const ShellString& name, FileEntry& entry) {
  return dos.FindFirst(name, kAttrArchive, entry) == kDosOk;
}

// A directory typed by a short name (an alias) whose DOS path with its
// long names passes 255 characters holds a PROGS.SRC, and yet cannot be
// made current: the one way to know is to try, and to come back.
bool CanEnter(DosServices& dos, const ShellString& dir) {
  ShellString here = GetCurrentDir(dos);
  DosStatus status = dos.ChangeDir(dir);
  if (status == kDosOk) Check(dos, dos.ChangeDir(here), kSelectBackToStart);
  return status != kDosPathNotFound;
}

// An answer that names a source list of another name than PROGS.SRC, an
// ordinary file ending in .SRC: the patch is its directory and that list.
bool NamesList(DosServices& dos, const ShellString& path, ShellString& ListName) {
  ShellString name = UpperText(LastPathPart(DosPathText(path.View())));
  if (name.Length() < 5 || name.View().substr(name.Length() - 4) != ".SRC") return false;
  FileEntry entry;
  if (!FileHere(dos, path, entry)) return false;
  ListName = UpperText(entry.Name);
  return true;
}

// A path in the prompt's form, from the Quake directory: REREL\QUAKEC.
ShellString FromQuakeDir(const ShellString& path, const ShellString& QuakeDir) {
  ShellString shown = UpperText(path), prefix = UpperText(QuakeDir);
  if (prefix.Last() != '\\') prefix.Append('\\');
  if (shown.View().substr(0, prefix.Length()) == prefix.View()) shown.Delete(0, prefix.Length());
  return shown;
}

// The patches below a game directory: counted, the first kept whole, and
// where asked each written in the prompt's form.
class PatchCount final : public PatchNames {
 public:
  PatchCount(DosServices& dos, const ShellString& QuakeDir, bool write)
      : dos_(dos), QuakeDir_(QuakeDir), write_(write) {}
  void Patch(const ShellString& name) override {
    if (count++ == 0) first = name;
    if (!write_) return;
    if (count > 1) dos_.Write(", ");
    dos_.Write(FromQuakeDir(name, QuakeDir_).View());
  }
  int count = 0;
  ShellString first;

 private:
  DosServices& dos_;
  const ShellString& QuakeDir_;
  bool write_;
};

// A game directory with no PROGS.SRC of its own nor one folder of its
// sources: where it holds one patch in all, a list of another name, that
// is the patch; where it holds several, one line names them all, and the
// prompt asks again.
bool TheOnePatchOf(DosServices& dos, const ShellString& QuakeDir, ShellString& PatchDir, ShellString& ListName) {
  if (PatchDir.Length() + 1 >= ShellString::kCapacity) return false;
  ShellString dir = PatchDir.Last() == '\\' ? PatchDir : PatchDir + "\\", folder;
  PatchCount counted(dos, QuakeDir, false);
  int folders = SourceFolders(dos, PatchDir, 2, folder, FolderLines::kNone);
  int lists = OtherLists(dos, dir, &counted);
  if (folders == 0 && lists == 1) {
    ListName = UpperText(LastPathPart(counted.first));
    PatchDir = counted.first;
    PatchDir.Truncate(PatchDir.Length() - ListName.Length() - 1);
    return true;
  }
  if (folders + lists < 2) return false;
  PatchCount written(dos, QuakeDir, true);
  dos.Write(FromQuakeDir(PatchDir, QuakeDir).View());
  dos.Write(" holds several patches: ");
  SourceFolders(dos, PatchDir, std::numeric_limits<int>::max(), folder, FolderLines::kNone, &written);
  OtherLists(dos, dir, &written);
  WriteLine(dos, ".");
  return false;
}

// An answer is always a path below the Quake directory. False where the
// path and the name looked for in it would pass what a ShellString holds:
// a cut path names another directory.
bool JoinPatch(const ShellString& QuakeDir, const ShellString& answer, ShellString& path) {
  bool joined = (!answer.Empty() && answer[0] == '\\') || QuakeDir.Last() == '\\';
  if (QuakeDir.Length() + !joined + answer.Length() + kSourceListName.size() > ShellString::kCapacity) return false;
  path = joined ? QuakeDir + answer : QuakeDir + "\\" + answer;
  return true;
}

// Line 1 of TALMEX.INI, false where it is longer than a ShellString: then
// it is not used, since cut it would name another directory.
bool ReadWholeLine(DosServices& dos, TextFile& ini, ShellString& line) {
  line.Clear();
  while (true) {
    bool end = false;
    Check(dos, dos.AtEnd(ini, end), kIniReadQuakeDir);
    if (end) return true;
    char c;
    Check(dos, dos.ReadChar(ini, c), kIniReadQuakeDir);
    if (c == '\r' || c == '\n') return true;
    if (line.Length() == ShellString::kCapacity) return false;
    line.Append(c);
  }
}

// Line 2 names the list where it is not the PROGS.SRC of the directory.
void SaveConfig(DosServices& dos, const ShellString& QuakeDir, const ShellString& PatchDir,
                const ShellString& ListName) {
  TextFile ini;
  Check(dos, dos.OpenText(ini, "TALMEX.INI", TextMode::kCreate), kIniCreate);
  Check(dos, dos.WriteText(ini, QuakeDir), kIniWriteQuakeDir);
  Check(dos, dos.WriteLineEnd(ini), kIniEndQuakeDir);
  ShellString patch = PatchDir;
  if (!(ListName == "PROGS.SRC")) patch = (patch.Last() == '\\' ? patch : patch + "\\") + ListName;
  Check(dos, dos.WriteText(ini, patch), kIniWritePatchDir);
  Check(dos, dos.WriteLineEnd(ini), kIniEndPatchDir);
  Check(dos, dos.CloseText(ini), kIniCloseWrite);
}

}  // namespace

void LoadConfig(DosServices& dos, ShellString& QuakeDir, ShellString& PatchDir, ShellString& ListName) {
  FileEntry entry;
  if (!FileHere(dos, "TALMEX.INI", entry)) {
    SelectPatch(dos, QuakeDir, PatchDir, ListName, false);
    return;
  }
  // Line 1 only, as stored; line 2 is for the reader's eyes.
  TextFile ini;
  Check(dos, dos.OpenText(ini, "TALMEX.INI", TextMode::kRead), kIniOpen);
  bool whole = ReadWholeLine(dos, ini, QuakeDir);
  Check(dos, dos.CloseText(ini), kIniCloseRead);
  if (!whole) {
    SayTooLong(dos, "TALMEX.INI, line 1");
    QuakeDir.Clear();
  }
  SelectPatch(dos, QuakeDir, PatchDir, ListName, whole);
}

void SelectPatch(DosServices& dos, ShellString& QuakeDir, ShellString& PatchDir, ShellString& ListName,
                 bool QuakeDirKnown) {
  ListName = "PROGS.SRC";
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
    answer = WithoutTrailingDots(answer.View());
    if (!JoinPatch(QuakeDir, answer, PatchDir)) {
      SayTooLong(dos, answer);
      dos.EndLine();
      continue;
    }
    ShellString folder;
    settled = FileHere(dos, PatchDir + kSourceListName, entry);
    if (!settled && NamesList(dos, PatchDir, ListName)) {
      PatchDir = DosPathText(PatchDir.View());
      PatchDir.Truncate(PatchDir.Length() - LastPathPart(PatchDir).Length());
      // The root keeps its backslash; any other directory loses it.
      if (PatchDir.Length() > 1 && PatchDir.Last() == '\\' && PatchDir[PatchDir.Length() - 2] != ':') {
        PatchDir.Truncate(PatchDir.Length() - 1);
      }
      settled = true;
    }
    if (!settled && FindSourceFolder(dos, PatchDir, folder)) {
      PatchDir = folder;
      settled = true;
    }
    if (!settled) settled = TheOnePatchOf(dos, QuakeDir, PatchDir, ListName);
    if (settled && !CanEnter(dos, PatchDir)) {
      SayTooLong(dos, answer);
      settled = false;
    }
    dos.EndLine();
  }

  QuakeDir = UpperText(QuakeDir);
  PatchDir = UpperText(PatchDir);
  SaveConfig(dos, QuakeDir, PatchDir, ListName);
}
