#include "sources/scan_source_list.h"

#include <cstdint>

#include "dos/console_text.h"
#include "dos/failure_locations.h"
#include "dos/text.h"
#include "sources/fast_start.h"
#include "sources/sort_names.h"
#include "sources/source_syntax.h"

namespace {

// One entry always goes to the end mark.
constexpr std::int16_t kMostNames = QcFileTable::kEntries - 1;

struct Scan {
  DosServices& dos;
  QcFileTable& table;
  std::int16_t found = 0;
  // Far more names than the table holds may be missing.
  std::uint32_t missing = 0;
};

// A word runs over line ends; any other character ends it together with the
// rest of its line, which is kept in rest. At the physical end the services
// give 0x1A, which ends the word the same way.
ShellString ReadWord(DosServices& dos, TextFile& source, char& ender, ShellString& rest) {
  ShellString word;
  while (true) {
    Check(dos, dos.ReadChar(source, ender), kSourceReadChar);
    if (IsNameChar(ender)) {
      word.Append(ender);
    } else if (ender != '\r' && ender != '\n') {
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

// fileName is the file as the searches report it, below the patch
// directory; name is how the list named it.
void AddFound(Scan& scan, const ShellString& name, const ShellString& fileName) {
  if (scan.found == kMostNames) {
    WriteLine(scan.dos, "QC File " + name + " left out: the list holds 99 files.");
    scan.missing++;
    return;
  }
  scan.found++;
  ShellString& entry = scan.table[scan.found];
  entry = fileName;
  entry.Truncate(fileName.Length() >= 3 ? fileName.Length() - 3 : 0);
  WriteLine(scan.dos, "Reading: " + fileName);
  MeasureQcFile(scan.dos, fileName);
}

// A source line: its word by the word rule, and its token, the path the
// compiler reads from it. A word followed by a path separator stands for
// the file below the patch directory that the token names, where there is
// one; otherwise the word names a QC file in the patch directory.
void TakeSource(Scan& scan, const ShellString& word, const ShellString& token) {
  if (!word.Empty() && token.Length() > word.Length() && IsPathSeparator(token[word.Length()])) {
    ShellString path;
    if (FindQcFileBelow(scan.dos, token.View(), path)) {
      AddFound(scan, path, path);
      return;
    }
  }
  ShellString name = UpperText(word) + ".QC";
  // Empty words and the compiler's own output line.
  if (name == "PROGS.QC" || name == ".QC") return;
  FileEntry entry;
  if (scan.dos.FindFirst(name, kAttrArchive, entry) != kDosOk) {
    WriteLine(scan.dos, "QC File " + name + " not found.");
    scan.missing++;
    return;
  }
  AddFound(scan, name, entry.Name);
}

// The names between #includelist and #endlist, one a line, indented or not.
void ReadIncludeList(Scan& scan, TextFile& source) {
  while (true) {
    bool end = false;
    Check(scan.dos, scan.dos.AtEnd(source, end), kListAtEnd);
    if (end) return;
    ShellString line;
    Check(scan.dos, scan.dos.ReadLine(source, line), kListReadLine);
    std::string_view text = SkipBlanks(line.View());
    if (!text.empty() && text[0] == '#') {
      if (DirectiveName(text.substr(1)) == "endlist") return;
      continue;
    }
    ShellString token = LineToken(text);
    if (!token.Empty()) TakeSource(scan, LeadingWord(token.View()), token);
  }
}

}  // namespace

bool FindQcFileBelow(DosServices& dos, std::string_view path, ShellString& dosPath) {
  dosPath.Clear();
  while (true) {
    std::size_t cut = path.find_first_of("\\/");
    std::string_view part = path.substr(0, cut);
    bool last = cut == std::string_view::npos;
    bool name = !part.empty() && part != "." && part != ".." && part.find_first_of("*?:") == std::string_view::npos;
    if (!name) return false;
    if (dosPath.Length() + part.size() > ShellString::kCapacity) return false;
    FileEntry entry;
    if (dos.FindFirst(dosPath + part, last ? kAttrArchive : kAttrDirectory, entry) != kDosOk) return false;
    if (last) {
      std::string_view name = entry.Name.View();
      if ((entry.Attr & kAttrDirectory) || name.size() < 4 || name.substr(name.size() - 3) != ".QC") return false;
      dosPath.Append(name);
      return true;
    }
    if (!(entry.Attr & kAttrDirectory)) return false;
    dosPath.Append(entry.Name.View());
    dosPath.Append('\\');
    path.remove_prefix(cut + 1);
  }
}

void ScanSourceList(DosServices& dos, QcFileTable& table, ShellString PatchDir) {
  Check(dos, dos.ChangeDir(PatchDir), kScanChangeDir);
  Scan scan{dos, table};
  WriteLine(dos, "Searching for .QC files....");

  // The compiler's output: #output "path" or #pragma PROGS_DAT "path", else
  // the first line that names a file when that is a .dat file, else PROGS.DAT.
  ShellString lineOutput, directiveOutput;
  bool firstLineSeen = false;
  TextFile source;
  Check(dos, dos.OpenText(source, "PROGS.SRC", TextMode::kRead), kSourceOpen);
  while (true) {
    bool end = false;
    Check(dos, dos.AtEnd(source, end), kSourceAtEnd);
    if (end) break;
    char ender;
    ShellString rest;
    ShellString word = ReadWord(dos, source, ender, rest);
    if (word.Empty() && ender == '#') {
      std::string_view directive = DirectiveName(rest.View());
      if (directive == "include") {
        ShellString token = QuotedArgument(rest.View());
        TakeSource(scan, LeadingWord(token.View()), token);
      } else if (directive == "includelist") {
        ReadIncludeList(scan, source);
      } else if (NamesOutput(rest.View()) && directiveOutput.Empty()) {
        directiveOutput = DosPathText(QuotedArgument(rest.View()));
      }
      continue;
    }
    ShellString token = LineToken((word + ender + rest).View());
    if (!firstLineSeen && !token.Empty()) {
      firstLineSeen = true;
      if (NamesDatFile(token.View())) {
        lineOutput = DosPathText(token.View());
        continue;
      }
    }
    TakeSource(scan, word, token);
  }
  Check(dos, dos.CloseText(source), kSourceClose);
  table.Output = !directiveOutput.Empty() ? directiveOutput : !lineOutput.Empty() ? lineOutput : ShellString(kProgsDat);

  SortNames(table, scan.found);
  table[scan.found + 1] = kTableEnd;

  if (scan.missing != 0) {
    WriteLine(dos, "FOUND " + NumberText(scan.missing) + " ERROR(S).");
    dos.Write("Press <ENTER> to continue.");
    dos.ReadConsoleLine();
  }
}
