#include <cstdint>
#include <limits>

#include "dos/console_text.h"
#include "dos/dos_names.h"
#include "dos/failure_locations.h"
#include "startup/other_lists.h"
#include "startup/patch_list.h"
#include "startup/patch_selection.h"

namespace {

class PatchLines final : public PatchNames {
 public:
  explicit PatchLines(DosServices& dos) : dos_(dos) {}
  void Patch(const ShellString& name) override { WriteLine(dos_, name); }

 private:
  DosServices& dos_;
};

}  // namespace

void ListPatches(DosServices& dos, ShellString QuakeDir) {
  dos.EndLine();
  WriteLine(dos, "The following are valid QuakeC Patches:");
  Check(dos, dos.ChangeDir(QuakeDir), kListChangeDir);
  // What SearchDirList of PROGS.SRC with each entry's full path finds: it
  // tries the Quake directory's own first, which one look serves for all,
  // then the full name, which the services take up to 255 characters: the
  // same file by its shorter name from here, the Quake directory.
  bool quakeHolds = IsPlainFile(dos, "PROGS.SRC");
  std::size_t here = GetCurrentDir(dos).Length();
  if (here > 3) here++;  // the backslash behind a directory that is no root
  FileEntry entry;
  DosStatus status = dos.FindFirst("*", kAttrDirectory, entry);
  while (status == kDosOk) {
    // ID1 is the game's own data, never a patch.
    bool skipped = entry.Name == ".." || entry.Name == "." || entry.Name == "ID1";
    ShellString own = entry.Name.View() + ShellString("\\PROGS.SRC");
    bool holds = !skipped && (quakeHolds || (here + own.Length() <= ShellString::kCapacity && IsPlainFile(dos, own)));
    if (holds) WriteLine(dos, entry.Name);
    // Its source folders: one alone is what the game directory's own name
    // selects; beside its own PROGS.SRC, or with others, each goes by its
    // path, written as the one walk finds them.
    // What it may hold, told once for its folders and its lists.
    ShellString first;
    DirectoryHints hints;
    bool looked = !skipped && (entry.Attr & kAttrDirectory) && entry.Name.Length() < ShellString::kCapacity &&
                  HintsOf(dos, entry.Name + "\\", hints);
    int folders = !looked ? 0
                          : SourceFolders(dos, entry.Name, std::numeric_limits<int>::max(), first,
                                          holds ? FolderLines::kEach : FolderLines::kEachOfSeveral, nullptr, &hints);
    if (!holds && folders == 1) WriteLine(dos, entry.Name);
    // Its lists of other names, each by its path.
    if (looked) {
      PatchLines lines(dos);
      OtherLists(dos, entry.Name + "\\", &lines, &hints);
    }
    status = dos.FindNext(entry);
  }
}
