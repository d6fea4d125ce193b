#include "dos/file_entry.h"
#include "startup/patch_selection.h"

namespace {

// The folders in which code bases keep their QuakeC below the game directory.
constexpr std::string_view kSourceFolders[] = {"SRC", "QC", "QUAKEC", "SOURCE", "PROGS"};

}  // namespace

bool FindSourceFolder(DosServices& dos, const ShellString& gameDir, ShellString& patchDir) {
  int found = 0;
  ShellString chosen;
  // "L" asks this of every directory: one name, its folder part replaced.
  ShellString probe = gameDir + "\\";
  std::size_t base = probe.Length();
  // Most hold no directory at all; where the directory itself cannot be
  // reached, no folder below it can.
  bool may = true;
  if (dos.MayHoldDirectories(probe, may) != kDosOk || !may) return false;
  for (std::string_view folder : kSourceFolders) {
    probe.Truncate(base);
    probe.Append(folder);
    std::size_t end = probe.Length();
    probe.Append("\\PROGS.SRC");
    FileEntry entry;
    if (dos.FindFirst(probe, kAttrArchive, entry) != kDosOk) continue;
    // Two would leave the choice to a guess.
    if (++found > 1) return false;
    chosen = probe;
    chosen.Truncate(end);
  }
  if (found == 1) patchDir = chosen;
  return found == 1;
}
