#include "sources/scan_source_list.h"

#include <cstdint>

#include "dos/console_text.h"
#include "dos/text.h"
#include "startup/fast_start.h"

namespace {

constexpr std::uint32_t kScanChangeDir = 0x02100001;
constexpr std::uint32_t kSourceOpen = 0x02100002;
constexpr std::uint32_t kSourceAtEnd = 0x02100003;
constexpr std::uint32_t kSourceReadChar = 0x02100004;
constexpr std::uint32_t kSourceSkipLine = 0x02100005;
constexpr std::uint32_t kSourceClose = 0x02100006;
constexpr std::uint32_t kQcOpen = 0x02100007;
constexpr std::uint32_t kQcSize = 0x02100008;
constexpr std::uint32_t kQcClose = 0x02100009;

// One entry always goes to the end mark.
constexpr std::int16_t kMostNames = QcFileTable::kEntries - 1;

bool IsNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '!';
}

// A word runs over line ends; any other character ends it together with the
// rest of its line. At the physical end the services give 0x1A, which ends
// the word the same way.
ShellString ReadWord(DosServices& dos, TextFile& source) {
  ShellString word;
  while (true) {
    char c;
    Check(dos, dos.ReadChar(source, c), kSourceReadChar);
    if (IsNameChar(c)) {
      word.Append(c);
    } else if (c != '\r' && c != '\n') {
      ShellString rest;
      Check(dos, dos.ReadLine(source, rest), kSourceSkipLine);
      return word;
    }
  }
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

}  // namespace

void ScanSourceList(DosServices& dos, QcFileTable& table, ShellString PatchDir) {
  Check(dos, dos.ChangeDir(PatchDir), kScanChangeDir);
  std::int16_t found = 0;
  // Far more names than the table holds may be missing.
  std::uint32_t missing = 0;
  WriteLine(dos, "Searching for .QC files....");

  TextFile source;
  Check(dos, dos.OpenText(source, "PROGS.SRC", TextMode::kRead), kSourceOpen);
  while (true) {
    bool end = false;
    Check(dos, dos.AtEnd(source, end), kSourceAtEnd);
    if (end) break;
    ShellString name = UpperText(ReadWord(dos, source)) + ".QC";
    // Empty words and the compiler's own output line.
    if (name == "PROGS.QC" || name == ".QC") continue;

    FileEntry entry;
    if (dos.FindFirst(name, kAttrArchive, entry) != kDosOk) {
      WriteLine(dos, "QC File " + name + " not found.");
      missing++;
      continue;
    }
    if (found == kMostNames) {
      WriteLine(dos, "QC File " + name + " left out: the list holds 99 files.");
      missing++;
      continue;
    }
    found++;
    ShellString fileName = entry.Name;
    table[found] = fileName;
    table[found].Truncate(fileName.Length() >= 3 ? fileName.Length() - 3 : 0);
    WriteLine(dos, "Reading: " + fileName);
    MeasureQcFile(dos, fileName);
  }
  Check(dos, dos.CloseText(source), kSourceClose);

  SortNames(table, found);
  table[found + 1] = kTableEnd;

  if (missing != 0) {
    WriteLine(dos, "FOUND " + NumberText(missing) + " ERROR(S).");
    dos.Write("Press <ENTER> to continue.");
    dos.ReadConsoleLine();
  }
}
