#include <cstdint>

#include "dos/console_text.h"
#include "dos/dos_names.h"
#include "startup/patch_selection.h"

namespace {

constexpr std::uint32_t kListChangeDir = 0x01200101;

}  // namespace

void ListPatches(DosServices& dos, ShellString QuakeDir) {
  dos.EndLine();
  WriteLine(dos, "The following are valid QuakeC Patches:");
  Check(dos, dos.ChangeDir(QuakeDir), kListChangeDir);
  FileEntry entry;
  DosStatus status = dos.FindFirst("*", kAttrDirectory, entry);
  while (status == kDosOk) {
    // ID1 is the game's own data, never a patch. A game directory with its
    // sources in a folder below is listed by the name that selects it.
    bool skipped = entry.Name == ".." || entry.Name == "." || entry.Name == "ID1";
    if (!skipped) {
      ShellString dir = ExpandName(dos, entry.Name);
      ShellString folder;
      if (!SearchDirList(dos, "PROGS.SRC", dir).Empty() || FindSourceFolder(dos, dir, folder)) {
        WriteLine(dos, entry.Name);
      }
    }
    status = dos.FindNext(entry);
  }
}
