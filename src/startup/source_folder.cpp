#include "dos/console_text.h"
#include "dos/file_entry.h"
#include "startup/other_lists.h"
#include "startup/patch_selection.h"

int SourceFolders(DosServices& dos, const ShellString& gameDir, int stop, ShellString& first, FolderLines lines,
                  PatchNames* names, const DirectoryHints* hints) {
  int found = 0;
  // "L" asks this of every directory: one name, its folder part replaced.
  ShellString probe = gameDir + "\\";
  std::size_t base = probe.Length();
  // Most hold no directory at all; where the directory itself cannot be
  // reached, no folder below it can.
  bool may = hints ? hints->folders : true;
  if (!hints && dos.MayHoldDirectories(probe, may) != kDosOk) return 0;
  if (!may) return 0;
  probe.Append("*.*");
  FileEntry folder;
  for (DosStatus status = dos.FindFirst(probe, kAttrDirectory, folder); status == kDosOk && found < stop;
       status = dos.FindNext(folder)) {
    if (!(folder.Attr & kAttrDirectory) || folder.Name == "." || folder.Name == "..") continue;
    // One DOS cannot name whole holds no patch the shell can work on.
    if (base + folder.Name.Length() + kSourceListName.size() > ShellString::kCapacity) continue;
    probe.Truncate(base);
    probe.Append(folder.Name.View());
    std::size_t end = probe.Length();
    probe.Append(kSourceListName);
    // As the patch prompt verifies an answer: an ordinary file.
    FileEntry source;
    if (dos.FindFirst(probe, kAttrArchive, source) != kDosOk) continue;
    probe.Truncate(end);
    if (!HoldsItsSources(dos, probe + "\\")) continue;
    if (found++ == 0) first = probe;
    if (names) names->Patch(probe);
    if (lines == FolderLines::kNone || (lines == FolderLines::kEachOfSeveral && found == 1)) continue;
    if (lines == FolderLines::kEachOfSeveral && found == 2) WriteLine(dos, first);
    WriteLine(dos, probe);
  }
  return found;
}

bool FindSourceFolder(DosServices& dos, const ShellString& gameDir, ShellString& patchDir) {
  ShellString chosen;
  // Two would leave the choice to a guess.
  if (SourceFolders(dos, gameDir, 2, chosen, FolderLines::kNone) != 1) return false;
  patchDir = chosen;
  return true;
}
