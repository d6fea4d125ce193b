#include "dos/file_entry.h"
#include "startup/patch_selection.h"

namespace {

// The folders in which code bases keep their QuakeC below the game directory.
constexpr std::string_view kSourceFolders[] = {"SRC", "QC", "QUAKEC", "SOURCE", "PROGS"};

}  // namespace

bool FindSourceFolder(DosServices& dos, const ShellString& gameDir, ShellString& patchDir) {
  int found = 0;
  ShellString chosen;
  for (std::string_view folder : kSourceFolders) {
    ShellString candidate = gameDir + "\\" + folder;
    FileEntry entry;
    if (dos.FindFirst(candidate + "\\PROGS.SRC", kAttrArchive, entry) != kDosOk) continue;
    // Two would leave the choice to a guess.
    if (++found > 1) return false;
    chosen = candidate;
  }
  if (found == 1) patchDir = chosen;
  return found == 1;
}
