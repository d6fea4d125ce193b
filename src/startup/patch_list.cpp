#include <cstdint>

#include "dos/console_text.h"
#include "dos/dos_names.h"
#include "dos/failure_locations.h"
#include "startup/patch_list.h"
#include "startup/patch_selection.h"

void ListPatches(DosServices& dos, ShellString QuakeDir) {
  dos.EndLine();
  WriteLine(dos, "The following are valid QuakeC Patches:");
  Check(dos, dos.ChangeDir(QuakeDir), kListChangeDir);
  // What SearchDirList of PROGS.SRC with each entry's full path finds: it
  // tries the Quake directory's own first, which one look serves for all,
  // then the full name, which the services take up to 79 characters: the
  // same file by its shorter name from here, the Quake directory.
  bool quakeHolds = IsPlainFile(dos, "PROGS.SRC");
  std::size_t here = GetCurrentDir(dos).Length();
  if (here > 3) here++;  // the backslash behind a directory that is no root
  FileEntry entry;
  DosStatus status = dos.FindFirst("*", kAttrDirectory, entry);
  while (status == kDosOk) {
    // ID1 is the game's own data, never a patch. A game directory with its
    // sources in a folder below is listed by the name that selects it.
    bool skipped = entry.Name == ".." || entry.Name == "." || entry.Name == "ID1";
    ShellString own = entry.Name.View() + ShellString("\\PROGS.SRC");
    ShellString folder;
    bool patch = !skipped && (quakeHolds || (here + own.Length() <= PathString::kCapacity && IsPlainFile(dos, own)) ||
                              ((entry.Attr & kAttrDirectory) && FindSourceFolder(dos, entry.Name, folder)));
    if (patch) WriteLine(dos, entry.Name);
    status = dos.FindNext(entry);
  }
}
