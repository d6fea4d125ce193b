#include "menu/run_menu.h"

#include <cstdint>

#include "dos/console_text.h"
#include "dos/failure_locations.h"
#include "dos/file_entry.h"
#include "dos/text.h"
#include "menu/output_status.h"
#include "menu/shown_names.h"
#include "menu/tool_commands.h"
#include "sources/scan_source_list.h"
#include "startup/patch_list.h"
#include "startup/patch_selection.h"

namespace {

// Right-aligned in the width, the fields going out as many at a time as a
// ShellString holds.
void PutField(DosServices& dos, ShellString& fields, std::string_view text, std::size_t width) {
  if (width > ShellString::kCapacity) width = ShellString::kCapacity;
  if (AppendRight(fields, text, width)) return;
  dos.Write(fields.View());
  fields.Clear();
  AppendRight(fields, text, width);  // a name is a ShellString: it always fits an empty one
}

// Rows come from the console's wrap at the right edge: eight names of ten
// columns fill a row, and the line end after a full row gives an empty line.
// A longer name (a path below the patch directory) takes as many fields as
// it needs with two blanks in front, on one row when it fits one: the
// fields after it stay in their columns. The menu writes them all on each
// pass.
void WriteNames(DosServices& dos, const QcFileTable& table) {
  constexpr std::size_t kField = 10, kFieldsInRow = 8;
  dos.Write("Available .QC Files: ");
  dos.EndLine();
  ShellString fields;
  std::size_t used = 0;  // fields of the current row
  for (int i = 1; i <= QcFileTable::kEntries && !(table[i] == kTableEnd); i++) {
    ShellString name = ShownName(table, i);
    std::size_t wide = name.Length() <= kField - 2 ? 1 : (name.Length() + 2 + kField - 1) / kField;
    if (used > 0 && used + wide > kFieldsInRow) {
      PutField(dos, fields, "", (kFieldsInRow - used) * kField);
      used = 0;
    }
    PutField(dos, fields, name.View(), wide * kField);
    used = (used + wide) % kFieldsInRow;
  }
  if (!fields.Empty()) dos.Write(fields.View());
  dos.EndLine();
}

// Only an ordinary file counts; a hidden one or a directory of that name
// gives no status line.
// The file is the compiler's output as PROGS.SRC names it, PROGS.DAT
// unless it says otherwise; the line names that file.
bool WriteProgsDatStatus(DosServices& dos, const ShellString& output) {
  FileEntry entry;
  if (dos.FindFirst(output, kAttrArchive, entry) != kDosOk) return false;
  dos.Write(OutputFileName(output).View());
  dos.Write(" (");
  WriteNumber(dos, entry.Size);  // unsigned: a file of 2 GiB or more is no negative size
  dos.Write(" bytes) last modified on ");
  dos.Write(StampText(entry.Time).View());
  dos.EndLine();
  return true;
}

void WriteCommands(DosServices& dos) {
  WriteLine(dos, "<E>dit a QC File");
  WriteLine(dos, "<C>ompile current files");
  WriteLine(dos, "<M>odify PROGS.SRC file");
  WriteLine(dos, "<N>ew QC File");
  WriteLine(dos, "<W>ork on another QuakeC Patch");
  WriteLine(dos, "<L>ist QuakeC Directories");
  WriteLine(dos, "<T>est with QUAKE");
  WriteLine(dos, "<Q>uit");
}

void ListPatchDirectories(DosServices& dos, const ShellPaths& paths) {
  ListPatches(dos, paths.QuakeDir);
  // The listing leaves the Quake directory current.
  Check(dos, dos.ChangeDir(paths.PatchDir), kListChangeToPatchDir);
  dos.Write("Press <ENTER> to return to the menu...");
  dos.ReadConsoleLine();
}

// The compiler and the editor found at start-up stay in use.
void WorkOnAnotherPatch(DosServices& dos, QcFileTable& table, ShellPaths& paths) {
  SelectPatch(dos, paths.QuakeDir, paths.PatchDir, true);
  Check(dos, dos.ChangeDir(paths.PatchDir), kWorkChangeToPatchDir);
  ScanSourceList(dos, table, paths.PatchDir);
}

}  // namespace

void RunMenu(DosServices& dos, QcFileTable table, ShellPaths paths) {
  bool ProgsDatPresent = false;
  ShellString failedOutput;  // what the last compile of this run did not build
  while (true) {
    dos.ClearScreen();
    WriteNames(dos, table);
    dos.EndLine();
    ProgsDatPresent = WriteProgsDatStatus(dos, table.Output);
    dos.EndLine();
    WriteCommands(dos);
    dos.Write("Enter choice: ");

    switch (UpperChar(ReadChoice(dos))) {
      case 'E': EditQcFile(dos, table, paths); break;
      case 'C': Compile(dos, table, paths, ProgsDatPresent, failedOutput); break;
      case 'M': EditProgsSrc(dos, paths); break;
      case 'N': NewQcFile(dos, table, paths); break;
      case 'W': WorkOnAnotherPatch(dos, table, paths); break;
      case 'L': ListPatchDirectories(dos, paths); break;
      case 'T': TestInQuake(dos, table, paths, ProgsDatPresent, failedOutput); break;
      case 'Q': return;
      default: break;  // no command: the screen is drawn again
    }
  }
}
