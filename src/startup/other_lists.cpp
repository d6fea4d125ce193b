#include "startup/other_lists.h"

#include "sources/compile_options.h"
#include "sources/scan_source_list.h"
#include "sources/source_list.h"

namespace {

// Counts what a list names as the scan would find it, from the folder.
class SourceCount final : public ListEntries {
 public:
  SourceCount(DosServices& dos, const ShellString& folder) : dos_(dos), folder_(folder) {}
  void Take(const ShellString& path) override {
    ShellString found;
    if (FindListedFile(dos_, path.View(), found, folder_)) {
      this->found++;
    } else {
      missing++;
    }
  }
  void Refuse(std::uint32_t) override { missing++; }
  void MissingList(const ShellString&) override { missing++; }
  int found = 0, missing = 0;

 private:
  DosServices& dos_;
  const ShellString& folder_;
};

// The lists of other names in one directory; dir with its backslash. Most
// hold no list but their PROGS.SRC, which the hints tell without a search.
int ListsIn(DosServices& dos, const ShellString& dir, PatchNames* names, const DirectoryHints& hints) {
  if (hints.lists == 0) return 0;
  int count = 0;
  FileEntry entry;
  for (DosStatus status = dos.FindFirst(dir + "*.SRC", kAttrArchive, entry); status == kDosOk;
       status = dos.FindNext(entry)) {
    if (entry.Name == kListName || dir.Length() + entry.Name.Length() > ShellString::kCapacity) continue;
    ShellString path = dir + entry.Name;
    if (!ReadsAsList(dos, path)) continue;
    count++;
    if (names) names->Patch(path);
  }
  return count;
}

}  // namespace

bool ReadsAsList(DosServices& dos, const ShellString& path) {
  // A file that cannot be opened is no list to offer; the scan, asked for
  // it by name, says why.
  TextFile probe;
  if (dos.OpenText(probe, path, TextMode::kRead) != kDosOk) return false;
  dos.CloseText(probe);
  ListFacts facts;
  ReadSourceList(dos, path, ListDefines(), nullptr, &facts);
  return facts.namesOutput || facts.sources > 0 || facts.lists > 0;
}

bool HintsOf(DosServices& dos, const ShellString& dir, DirectoryHints& hints) {
  return dos.MayHoldExtension(dir, "SRC", kListName, hints.lists, hints.folders) == kDosOk;
}

int OtherLists(DosServices& dos, const ShellString& dir, PatchNames* names, const DirectoryHints* hints) {
  DirectoryHints own;
  if (!hints && !HintsOf(dos, dir, own)) return 0;
  if (!hints) hints = &own;
  int count = ListsIn(dos, dir, names, *hints);
  if (!hints->folders) return count;
  FileEntry folder;
  for (DosStatus status = dos.FindFirst(dir + "*.*", kAttrDirectory, folder); status == kDosOk;
       status = dos.FindNext(folder)) {
    if (!(folder.Attr & kAttrDirectory) || folder.Name == "." || folder.Name == "..") continue;
    if (dir.Length() + folder.Name.Length() + 1 >= ShellString::kCapacity) continue;
    ShellString below = dir + folder.Name + "\\";
    DirectoryHints theirs;
    if (HintsOf(dos, below, theirs)) count += ListsIn(dos, below, names, theirs);
  }
  return count;
}

bool HoldsItsSources(DosServices& dos, const ShellString& folder) {
  ShellString list = folder + kListName, options;
  TextFile probe;
  if (dos.OpenText(probe, list, TextMode::kRead) != kDosOk) return false;
  dos.CloseText(probe);
  if (!ReadCompileOptions(dos, list, options)) return false;
  SourceCount count(dos, folder);
  ReadSourceList(dos, list, DefinesOfOptions(options.View()), &count);
  return count.found > 0 && count.missing == 0;
}
