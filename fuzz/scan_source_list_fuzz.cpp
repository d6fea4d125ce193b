// PROGS.SRC word reader: the input is PROGS.SRC in a patch directory of a
// scratch drive C:, scanned by the real ScanSourceList over the real host
// services, pauses on (they are 0 ms for the tiny QC files here).
#include <algorithm>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "dos/dos_names.h"
#include "host/host_dos.h"
#include "dos/text.h"
#include "fuzz_support.h"
#include "sources/scan_source_list.h"

namespace {

std::string patchHostDir;
std::unique_ptr<HostDos> dos;

// QC files under 128 bytes, so every pause is 0 ms. Host spellings vary so
// that the names come back as the directory search reports them, aliases
// included; END.QC gives an entry equal to the end mark.
const char* const kQcFiles[] = {"DEFS.QC", "subs.qc", "Weapons.Qc", "a.qc", "longname_items.qc",
                                "9.qc",    "!_.qc",   "end.qc",     "zz.qc"};

std::vector<std::string> Lines(const std::string& out) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t cut; (cut = out.find("\r\n", start)) != std::string::npos; start = cut + 2) {
    lines.push_back(out.substr(start, cut - start));
  }
  if (start < out.size()) lines.push_back(out.substr(start));
  return lines;
}

bool StartsWith(const std::string& text, std::string_view prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string root = fuzz::ScratchDir("scan");
  patchHostDir = root + "/mypatch";
  fuzz::MakeDir(patchHostDir);
  for (const char* name : kQcFiles) fuzz::WriteFile(patchHostDir + "/" + name, "void() main = {};\r\n");
  // A directory with a QC name does not count as a QC file.
  fuzz::MakeDir(patchHostDir + "/dirqc.qc");
  // Sources below the patch directory, one by a long name.
  fuzz::MakeDir(patchHostDir + "/monsters");
  fuzz::MakeDir(patchHostDir + "/monsters/boss_long");
  for (const char* name : {"monsters/ogre.qc", "monsters/boss_long/chthon.qc", "monsters/defs.qc"}) {
    fuzz::WriteFile(patchHostDir + "/" + name, "void() main = {};\r\n");
  }
  fuzz::WriteFile(patchHostDir + "/PROGS.SRC", "");
  setenv("TALMEX_DRIVES", ("C=" + root).c_str(), 1);
  if (chdir(root.c_str()) != 0) fuzz::Fail("chdir to the scratch drive", root);
  static char name[] = "talmex";
  static char* argv[] = {name, nullptr};
  dos = std::make_unique<HostDos>(1, argv);
  fuzz::CaptureOutput();
  // A pause of 0 ms still sleeps for the timer slack (about 50 us), and the
  // scan makes one per file read.
  prctl(PR_SET_TIMERSLACK, 1UL);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  fuzz::WriteFile(patchHostDir + "/PROGS.SRC", input);
  fuzz::KeepEnterReady();
  // Away from the patch directory, so the scan has to change into it.
  if (dos->ChangeDir("C:\\") != kDosOk) fuzz::Fail("ChangeDir C:\\");
  fuzz::TakeOutput();

  static QcFileTable table;
  for (int i = 1; i <= QcFileTable::kEntries; i++) table[i] = "STALE";
  ScanSourceList(*dos, table, "C:\\MYPATCH");
  dos->Pause(0);  // flushes the console
  std::string out = fuzz::TakeOutput();
  std::string shown = fuzz::Shown(input);

  FUZZ_CHECK(GetCurrentDir(*dos) == "C:\\MYPATCH", shown);

  int end = 0;
  for (int i = 1; i <= QcFileTable::kEntries && end == 0; i++) {
    if (table[i] == kTableEnd) end = i;
  }
  FUZZ_CHECK(end != 0, "no END in the table for " + shown);
  for (int i = 1; i < end; i++) {
    const ShellString& entry = table[i];
    // A name as DOS shows it, 8.3 or long, in capitals, behind the DOS
    // names of its directories for a file below the patch directory.
    ShellString own = LastPathPart(entry);
    bool capitals = std::none_of(own.View().begin(), own.View().end(), [](char c) { return c >= 'a' && c <= 'z'; });
    FUZZ_CHECK(!own.Empty() && capitals && own.View().find_first_of(" /:*?\"<>|") == std::string_view::npos,
               "entry " + std::string(entry.View()) + " for " + shown);
    if (i > 1) FUZZ_CHECK(CompareText(table[i - 1], entry) <= 0, "unsorted at " + std::to_string(i) + " for " + shown);
    // Every name stands for a file that is there, as the search reports it.
    FileEntry found;
    ShellString file = FileOfEntry(entry);
    FUZZ_CHECK(dos->FindFirst(file, kAttrArchive, found) == kDosOk && found.Name == UpperText(LastPathPart(file)),
               "entry " + std::string(entry.View()) + " names no QC file, for " + shown);
  }

  std::vector<std::string> lines = Lines(out);
  FUZZ_CHECK(!lines.empty() && lines[0] == "Searching for .QC files....", fuzz::Shown(out));
  int reading = 0, readingEnd = 0, missing = 0, found = -1;
  bool prompt = false;
  for (const std::string& line : lines) {
    if (StartsWith(line, "Reading: ")) {
      reading++;
      if (line == "Reading: END.QC") readingEnd++;
    }
    if (StartsWith(line, "QC File ") || line.find(" QC files left out: the menu holds ") != std::string::npos ||
        (StartsWith(line, "PROGS.SRC, line ") && line.find(": longer than the 255 characters") != std::string::npos)) {
      missing++;
    }
    if (StartsWith(line, "FOUND ")) found = std::atoi(line.c_str() + 6);
    if (line == "Press <ENTER> to continue.") prompt = true;
  }
  // No output only where the line naming it was refused as too long.
  bool refused = std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
    return StartsWith(line, "PROGS.SRC, line ") && line.find(": longer than the 255 characters") != std::string::npos;
  });
  FUZZ_CHECK(!table.Output.Empty() || refused, "no output for " + shown);
  // The table holds what was read, up to its room; names sorted behind an
  // END entry are hidden from readers.
  int listed = end - 1;
  int stored = reading < QcFileTable::kEntries - 1 ? reading : QcFileTable::kEntries - 1;
  if (readingEnd == 0) {
    FUZZ_CHECK(listed == stored, std::to_string(listed) + " listed, " + std::to_string(reading) + " read, for " + shown);
  } else {
    FUZZ_CHECK(listed < stored, "an END entry hides nothing, for " + shown);
  }
  if (missing == 0) {
    FUZZ_CHECK(found < 0 && !prompt, fuzz::Shown(out));
  } else {
    FUZZ_CHECK(found == missing && prompt, fuzz::Shown(out));
  }
  return 0;
}
