#include "sources/scan_source_list.h"

#include <cstdint>

#include "dos/console_text.h"
#include "dos/dos_names.h"
#include "dos/failure_locations.h"
#include "dos/text.h"
#include "sources/compile_options.h"
#include "sources/fast_start.h"
#include "sources/sort_names.h"
#include "sources/source_list.h"
#include "sources/source_syntax.h"

namespace {

// One entry always goes to the end mark.
constexpr std::int16_t kMostNames = QcFileTable::kEntries - 1;

// Written in its pieces, so that a name as long as a ShellString never cuts
// the words around it.
void WriteNamed(DosServices& dos, std::string_view before, const ShellString& name, std::string_view after) {
  dos.Write(before);
  dos.Write(name.View());
  WriteLine(dos, after);
}

void MeasureQcFile(DosServices& dos, const ShellString& name) {
  SizedFile qc;
  Check(dos, dos.OpenForSize(qc, name, 128), kQcOpen);
  std::uint32_t records = 0;
  Check(dos, dos.FileSizeInRecords(qc, records), kQcSize);
  // The pause grows with the file, in 16 bits as it always did.
  if (!FastStart(dos)) dos.Pause(static_cast<std::uint16_t>(records * 2));
  Check(dos, dos.CloseSized(qc), kQcClose);
}

// A line that names the compiler's output once more (progs.dat,
// ..\progs.dat, PROGS) is no source, nor is a PROGS.QC, which the older
// lists never held.
bool NamesTheOutput(const ShellString& path) {
  if (NamesDatFile(path.View())) return true;
  ShellString name = UpperText(LastPathPart(DosPathText(path.View())));
  return name == "PROGS" || name == "PROGS.QC";
}

class Scan final : public ListEntries {
 public:
  Scan(DosServices& dos, QcFileTable& table, const ShellString& listName)
      : dos_(dos), table_(table), listName_(listName) {}

  // Each file as the compiler would open it, from the list's folder; a
  // file the compiler would not find either is the only one missing.
  void Take(const ShellString& path) override {
    if (NamesTheOutput(path)) return;
    ShellString file;
    if (!FindListedFile(dos_, path.View(), file)) {
      WriteNamed(dos_, "QC File ", DosPathText(path.View()), " not found.");
      missing++;
      return;
    }
    if (found == kMostNames) {
      leftOut++;
      return;
    }
    found++;
    table_[found] = EntryOfFile(file);
    WriteNamed(dos_, "Reading: ", file, "");
    MeasureQcFile(dos_, file);
  }

  void MissingList(const ShellString& name) override {
    WriteNamed(dos_, "QC File ", name, " not found.");
    missing++;
  }

  void Refuse(std::uint32_t line) override {
    SayTooLong(dos_, listName_ + ", line " + NumberText(line));
    missing++;
  }

  std::int16_t found = 0;
  // Far more names than the table holds may be missing.
  std::uint32_t missing = 0, leftOut = 0;

 private:
  DosServices& dos_;
  QcFileTable& table_;
  const ShellString& listName_;
};

// The parts of a path one by one: "." and empty parts stand for nothing,
// ".." goes up from the list's folder or takes back the folder before it.
bool FindPath(DosServices& dos, std::string_view path, bool qcOnly, ShellString& dosPath,
              const ShellString& base = ShellString()) {
  dosPath = base;
  int folders = 0;  // folders below the list's own on dosPath, which a ".." takes back
  if (path.empty() || IsPathSeparator(path[0])) return false;
  while (true) {
    std::size_t cut = path.find_first_of("\\/");
    std::string_view part = path.substr(0, cut);
    bool last = cut == std::string_view::npos;
    if (!last) path.remove_prefix(cut + 1);
    if (part.find_first_of("*?:") != std::string_view::npos) return false;
    if (last && (part.empty() || part == "." || part == "..")) return false;
    if (part.empty() || part == "." || part == "..") {
      if (qcOnly) return false;
      if (part == ".." && folders > 0) {
        dosPath.Truncate(dosPath.Length() - 1);
        dosPath.Truncate(dosPath.View().find_last_of('\\') + 1);
        folders--;
      } else if (part == "..") {
        if (dosPath.Length() + 3 > ShellString::kCapacity) return false;
        dosPath.Append("..\\");
      }
      continue;
    }
    // Cut, it would name another file.
    if (dosPath.Length() + part.size() + (last ? 0 : 1) > ShellString::kCapacity) return false;
    FileEntry entry;
    if (dos.FindFirst(dosPath + part, last ? kAttrArchive : kAttrDirectory, entry) != kDosOk) return false;
    if (last) {
      std::string_view name = entry.Name.View();
      if (entry.Attr & kAttrDirectory) return false;
      if (qcOnly && (name.size() < 4 || UpperText(name.substr(name.size() - 3)) != ".QC")) return false;
      if (dosPath.Length() + name.size() > ShellString::kCapacity) return false;
      dosPath.Append(name);
      return true;
    }
    if (!(entry.Attr & kAttrDirectory)) return false;
    if (dosPath.Length() + entry.Name.Length() + 1 > ShellString::kCapacity) return false;
    dosPath.Append(entry.Name.View());
    dosPath.Append('\\');
    folders++;
  }
}

}  // namespace

bool FindQcFileBelow(DosServices& dos, std::string_view path, ShellString& dosPath) {
  return FindPath(dos, path, true, dosPath);
}

bool FindListedFile(DosServices& dos, std::string_view path, ShellString& dosPath, const ShellString& base) {
  return FindPath(dos, path, false, dosPath, base);
}

void ScanSourceList(DosServices& dos, QcFileTable& table, ShellString PatchDir, const ShellString& listName) {
  Check(dos, dos.ChangeDir(PatchDir), kScanChangeDir);
  WriteLine(dos, "Searching for .QC files....");
  Scan scan(dos, table, listName);
  ShellString options;
  if (!ReadCompileOptions(dos, listName, options)) {
    SayTooLong(dos, OptionsFileOf(listName) + ", line 1");
    scan.missing++;
  }
  table.Output = ReadSourceList(dos, listName, DefinesOfOptions(options.View()), &scan);

  SortNames(table, scan.found);
  table[scan.found + 1] = kTableEnd;

  if (scan.leftOut != 0) {
    scan.missing++;
    WriteLine(dos, NumberText(scan.leftOut) + " more QC files left out: the menu holds " + NumberText(kMostNames) +
                       ".");
  }
  if (scan.missing != 0) {
    WriteLine(dos, "FOUND " + NumberText(scan.missing) + " ERROR(S).");
    dos.Write("Press <ENTER> to continue.");
    dos.ReadConsoleLine();
  }
}
