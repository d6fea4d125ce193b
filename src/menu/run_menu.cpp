#include "menu/run_menu.h"

#include <cstdint>

#include "dos/console_text.h"
#include "dos/failure_locations.h"
#include "dos/file_entry.h"
#include "dos/text.h"
#include "menu/output_status.h"
#include "menu/shown_names.h"
#include "menu/name_rows.h"
#include "menu/tool_commands.h"
#include "sources/scan_source_list.h"
#include "startup/patch_list.h"
#include "startup/patch_selection.h"

namespace {

// The screen's rows besides those of the names: the heading, the empty
// line after the names, the status line, the empty line after it, the
// eight commands and the prompt.
constexpr int kOtherRows = 13;

// All names where they fit the screen with the heading, the status line,
// the commands and the prompt; otherwise the rows that fit and one line
// on how many more there are and where they all are shown. A screen of no
// rows (output to a file or a pipe) takes them all.
void WriteNames(DosServices& dos, const QcFileTable& table) {
  dos.Write("Available .QC Files: ");
  dos.EndLine();
  int end = TableEnd(table);
  ScreenSize screen = dos.Screen();
  if (screen.rows <= 0) return WriteNameRows(dos, table, 1, end);
  int rows = screen.rows - kOtherRows;
  if (NamesInRows(table, 1, end, rows, screen.columns) == end - 1) return WriteNameRows(dos, table, 1, end);
  // The row the status line would take, where there is none.
  FileEntry entry;
  if (dos.FindFirst(table.Output, kAttrArchive, entry) != kDosOk &&
      NamesInRows(table, 1, end, rows + 1, screen.columns) == end - 1) {
    return WriteNameRows(dos, table, 1, end);
  }
  int shown = rows > 1 ? NamesInRows(table, 1, end, rows - 1, screen.columns) : 0;
  WriteNameRows(dos, table, 1, 1 + shown);
  WriteLine(dos, "... " + NumberText(end - 1 - shown) + " more: ? at <E>dit shows them all");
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
  SelectPatch(dos, paths.QuakeDir, paths.PatchDir, paths.ListName, true);
  Check(dos, dos.ChangeDir(paths.PatchDir), kWorkChangeToPatchDir);
  ScanSourceList(dos, table, paths.PatchDir, paths.ListName);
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
