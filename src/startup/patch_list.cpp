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
    // ID1 is the game's own data, never a patch.
    bool skipped = entry.Name == ".." || entry.Name == "." || entry.Name == "ID1";
    if (!skipped && !SearchDirList(dos, "PROGS.SRC", ExpandName(dos, entry.Name)).Empty()) {
      WriteLine(dos, entry.Name);
    }
    status = dos.FindNext(entry);
  }
}
