#include "menu/tool_commands.h"

#include <cstdint>

#include "dos/console_text.h"
#include "dos/dos_names.h"
#include "dos/failure_locations.h"
#include "dos/file_entry.h"
#include "dos/text.h"
#include "dos/wrapped_lines.h"
#include "menu/output_status.h"
#include "menu/name_rows.h"
#include "menu/shown_names.h"
#include "sources/new_line_place.h"
#include "sources/scan_source_list.h"
#include "sources/source_syntax.h"

namespace {

constexpr std::string_view kQuakeWorldWord = " -quakeworld";

// The child runs with the system's own handlers. The status of the start
// is looked at only by "C", as is the child's exit code.
DosStatus RunChild(DosServices& dos, const ShellString& program, const ShellString& tail) {
  dos.SwapInterruptVectors();
  DosStatus status = dos.RunProgram(program, tail);
  dos.SwapInterruptVectors();
  return status;
}

void WaitForEnter(DosServices& dos) {
  dos.Write("Press <ENTER> to return to the menu...");
  dos.ReadConsoleLine();
}

// A cut name is another file: one DOS cannot take whole is refused with
// its line, and the menu comes back after Enter.
bool ExpandOrRefuse(DosServices& dos, const ShellString& name, ShellString& full) {
  if (ExpandWhole(dos, name, full)) return true;
  SayTooLong(dos, name);
  WaitForEnter(dos);
  return false;
}

// A full directory name as the beginning of the names in it: a drive's
// root already ends with its backslash.
ShellString DirPrefix(const ShellString& dir) {
  ShellString prefix = dir;
  if (prefix.Last() != '\\') prefix.Append('\\');
  return prefix;
}

// The game directory that holds a full file name: the first directory
// below the Quake directory on its path, in lower case; empty when the
// file lies in the Quake directory itself or outside it.
ShellString GameDirOf(const ShellString& file, const ShellString& QuakeFull) {
  ShellString prefix = DirPrefix(QuakeFull);
  std::string_view path = file.View();
  if (path.substr(0, prefix.Length()) != prefix.View()) return ShellString();
  path.remove_prefix(prefix.Length());
  std::size_t cut = path.find('\\');
  if (cut == std::string_view::npos || cut == 0) return ShellString();
  return LowerName(path.substr(0, cut));
}

// A QuakeWorld server loads QWPROGS.DAT of its game directory where a
// NetQuake engine loads PROGS.DAT.
bool IsQuakeWorldOutput(const ShellString& file) { return OutputFileName(file) == "QWPROGS.DAT"; }

// What an engine given "-game game" loads from the top of the game
// directory: the server's progs, and the client's and the menu's, which
// DarkPlaces and FTE load beside it.
constexpr std::string_view kLoadedNames[] = {kProgsDat, "QWPROGS.DAT", "CSPROGS.DAT", "MENU.DAT"};

// The name of the loaded file an output stands for: its own where an
// engine loads one of that name, else PROGS.DAT.
ShellString LoadedName(const ShellString& output) {
  ShellString name = OutputFileName(output);
  for (std::string_view loaded : kLoadedNames) {
    if (name == loaded) return name;
  }
  return ShellString(kProgsDat);
}

// The file of that name an engine given "-game game" loads, never one
// deeper.
ShellString LoadedProgs(const ShellString& QuakeFull, const ShellString& game, const ShellString& name) {
  return DirPrefix(QuakeFull) + UpperText(game) + "\\" + name;
}

// How a list in dir names file, in lower case as lists are written, with
// a ..\ for each directory up; the full name where dir does not lie below
// the file's directory.
ShellString ListNameFrom(const ShellString& dir, const ShellString& file) {
  ShellString fileDir = file;
  fileDir.Truncate(file.Length() - LastPathPart(file).Length());
  ShellString from = DirPrefix(dir);
  if (from.View().substr(0, fileDir.Length()) != fileDir.View()) return file;
  ShellString name;
  for (char c : from.View().substr(fileDir.Length())) {
    if (c == '\\') name.Append("..\\");
  }
  name.Append(LastPathPart(file).View());
  return LowerName(name);
}

// Why no game loads the output, and what would make one: the list writing
// the file the engine loads, or the file copied there. A whole line of our
// own, whatever the lengths of the paths.
void RefuseOutput(DosServices& dos, const ShellString& output, const ShellString& game, const ShellString& loaded,
                  const ShellString& QuakeFull, const ShellString& patchFull) {
  WrappedLines lines(dos);
  AddText(lines, "No game loads ");
  AddText(lines, output);
  if (!game.Empty()) {
    AddText(lines, ": -game ");
    AddText(lines, game);
    AddText(lines, " loads ");
    AddText(lines, loaded);
    AddText(lines, ". Make PROGS.SRC write ");
    AddText(lines, ListNameFrom(patchFull, loaded));
    AddText(lines, ", or copy the file there.");
    EndText(lines);
    return;
  }
  AddText(lines, ": it lies in no directory below ");
  AddText(lines, QuakeFull);
  // The game directory the patch lies in is where its output would be loaded.
  ShellString patchGame = GameDirOf(DirPrefix(patchFull) + LoadedName(output), QuakeFull);
  if (patchGame.Empty()) {
    AddText(lines, ". Make PROGS.SRC write it into a game directory below ");
    AddText(lines, QuakeFull);
    AddText(lines, ".");
  } else {
    ShellString target = LoadedProgs(QuakeFull, patchGame, LoadedName(output));
    AddText(lines, ". Make PROGS.SRC write ");
    AddText(lines, ListNameFrom(patchFull, target));
    AddText(lines, ", or copy the file to ");
    AddText(lines, target);
    AddText(lines, ".");
  }
  EndText(lines);
}

// After a compile of this run that failed, the output is an older build:
// the author says whether that is what to test, as "C" asks before it
// overwrites. True to run it.
bool RunOlderOutput(DosServices& dos, const ShellString& output) {
  dos.EndLine();
  WrappedLines lines(dos);
  AddText(lines, "The last compile failed: the game would run the ");
  AddText(lines, OutputFileName(output));
  FileEntry entry;
  if (dos.FindFirst(output, kAttrArchive, entry) == kDosOk) {
    AddText(lines, " of ");
    AddText(lines, StampText(entry.Time));
  }
  AddText(lines, ".");
  EndText(lines);
  dos.Write("Run it anyway(Y/N)? ");
  return UpperChar(ReadChoice(dos)) == 'Y';
}

// The file an answer names in the directory search, by its long name in
// any letter case (as PROGS.SRC writes it: monster_baboon,
// monsters/monster_baboon) or by its alias, as the DOS path that the
// table holds for it: from dir on, without extension, or "" when none.
ShellString FileNamed(DosServices& dos, std::string_view dir, const ShellString& answer) {
  ShellString path;
  if (!FindQcFileBelow(dos, ShellString(dir) + answer + ".qc", path)) return ShellString();
  path.Truncate(path.Length() - 3);
  return path;
}

// Names are typed without extension and compared without regard to case;
// nothing is trimmed. A file goes by the name the menu shows, by its path
// with either slash, and by any other name the search takes for either.
// An answer that could mean two files means none. The entry's number, or 0.
int FindInTable(DosServices& dos, const QcFileTable& table, const ShellString& answer) {
  ShellString wanted = DosPathText(answer.View());
  ShellString named = FileNamed(dos, "", answer);
  bool bare = LastPathPart(wanted).Length() == wanted.Length();
  int found = 0;
  for (int i = 1; i <= QcFileTable::kEntries && !(table[i] == kTableEnd); i++) {
    ShellString entry = UpperText(table[i]), shown = UpperText(ShownName(table, i));
    bool means = entry == wanted || shown == wanted || (!named.Empty() && entry == named);
    // A file the menu shows by its own name goes by its own long name too.
    if (!means && bare && shown.Length() != entry.Length()) {
      std::string_view dir = entry.View().substr(0, entry.Length() - shown.Length());
      ShellString own = FileNamed(dos, dir, answer);
      means = !own.Empty() && own == entry;
    }
    if (!means) continue;
    if (found != 0 && !(table[found] == table[i])) return 0;
    if (found == 0) found = i;
  }
  return found;
}

}  // namespace

void LaunchTool(DosServices& dos, const ShellString& tail, PathString program) {
  ShellString expanded;
  if (!ExpandOrRefuse(dos, program, expanded)) return;
  if (tail.Length() > kTailCapacity) {
    WriteWrapped(dos, tail, ": longer than the 126 characters DOS hands a program.");
    WaitForEnter(dos);
    return;
  }
  RunChild(dos, expanded, tail);
}

void EditQcFile(DosServices& dos, const QcFileTable& table, const ShellPaths& paths) {
  ShellString answer;
  int number = 0;
  while (true) {
    dos.Write("Please enter QC file you wish to edit: ");
    answer = dos.ReadConsoleLine();
    // No file's name: the whole table, for a menu that shows only a part.
    if (answer == "?") {
      PageAllNames(dos, table);
      continue;
    }
    number = answer.Empty() ? 0 : FindInTable(dos, table, answer);
    bool accepted = answer.Empty() || number != 0;
    if (!accepted) WriteLine(dos, "Incorrect QC File...");
    dos.EndLine();
    if (accepted) break;
  }
  if (answer.Empty()) return;
  // The editor gets the file's path, as typed when it was typed.
  const ShellString& entry = table[number];
  bool typedPath = DosPathText(answer.View()) == UpperText(entry);
  ShellString file = FileOfEntry(entry);
  if (typedPath) file = IsQcEntry(entry) ? answer + ".qc" : answer;
  LaunchTool(dos, file, paths.EditorPath);
}

void Compile(DosServices& dos, const QcFileTable& table, const ShellPaths& paths, bool ProgsDatPresent,
             ShellString& failedOutput) {
  if (ProgsDatPresent) {
    dos.EndLine();
    WriteLine(dos, "THIS WILL OVERWRITE THE CURRENT PROGS.DAT.");
    dos.Write("Overwrite(Y/N)? ");
    if (UpperChar(ReadChoice(dos)) != 'Y') return;
  }
  dos.ClearScreen();
  WriteLine(dos, "Running QuakeC Compilier...");
  // A bare name means the compiler of whatever patch directory is current.
  ShellString program;
  if (!ExpandOrRefuse(dos, paths.CompilerPath, program)) return;
  // A list of another name is named to the compiler as fteqcc takes it;
  // the compiler's bridge ends with 0 only where the output was written.
  bool built = RunChild(dos, program, paths.ListName == kListName ? ShellString() : "-srcfile " + paths.ListName) == kDosOk &&
               dos.ChildExitCode() == 0;
  failedOutput = built ? ShellString() : ExpandName(dos, table.Output);
  if (ProgsDatPresent) {
    WriteLine(dos, "QuakeC Compilier finished...");
    // Time to read the compiler's output; FastStart does not shorten it.
    dos.Pause(10000);
  }
}

// The editor gets the list by the name the patch was chosen by.
void EditProgsSrc(DosServices& dos, const ShellPaths& paths) {
  LaunchTool(dos, paths.ListName == kListName ? ShellString("progs.src") : paths.ListName, paths.EditorPath);
}

void NewQcFile(DosServices& dos, QcFileTable& table, const ShellPaths& paths) {
  dos.Write("New name (do not add .QC): ");
  ShellString name = dos.ReadConsoleLine();
  // A line ".qc" would name a file no compiler finds: Enter alone, or
  // blanks alone, is the way out of "N".
  if (SkipBlanks(name.View()).empty()) return;
  LaunchTool(dos, name + ".QC", paths.EditorPath);

  // Added whether or not the editor saved anything, where the compiler
  // reads it as one more source.
  NewLinePlace place = FindNewLinePlace(dos, paths.ListName);
  ShellString line = name + ".qc";
  if (place.kind == NewLinePlace::kInList) line = place.indent + line;
  if (place.kind == NewLinePlace::kInclude) line = "#include \"" + line + "\"";
  TextFile source;
  Check(dos, dos.OpenText(source, paths.ListName, TextMode::kAppend), kNewOpenProgsSrc);
  if (place.kind == NewLinePlace::kInList) {
    Check(dos, dos.InsertBeforeLine(source, place.line), kNewInsertInList);
  }
  Check(dos, dos.WriteText(source, line), kNewWriteName);
  Check(dos, dos.WriteLineEnd(source), kNewWriteLineEnd);
  Check(dos, dos.CloseText(source), kNewCloseProgsSrc);

  ScanSourceList(dos, table, paths.PatchDir, paths.ListName);
}

void TestInQuake(DosServices& dos, const QcFileTable& table, const ShellPaths& paths, bool ProgsDatPresent,
                 const ShellString& failedOutput) {
  if (!ProgsDatPresent) {
    WriteLine(dos, "There is no PROGS.DAT in this directory.");
    WriteLine(dos, "Compile before you run QUAKE.");
    WaitForEnter(dos);
    return;
  }
  // Full names while the patch directory is current, which the output's
  // path starts from.
  ShellString output;
  if (!ExpandOrRefuse(dos, table.Output, output)) return;
  bool inPatchDir = output == ExpandName(dos, LastPathPart(output));
  ShellString patchFull = GetCurrentDir(dos);
  ShellString PatchName = LowerName(LastPathPart(paths.PatchDir));
  Check(dos, dos.ChangeDir(paths.QuakeDir), kTestChangeToQuakeDir);
  // Typed or stored, the Quake directory may be relative: its full name
  // is known once it is current.
  ShellString QuakeFull = GetCurrentDir(dos);
  ShellString game = GameDirOf(output, QuakeFull);
  bool quakeWorld = IsQuakeWorldOutput(output);
  ShellString loaded = LoadedProgs(QuakeFull, game, LoadedName(output));
  // Any other output would leave the engine on an older progs of the game
  // directory, or on none.
  bool run = !game.Empty() && output == loaded;
  bool refused = !run;
  if (run && !failedOutput.Empty() && failedOutput == output) run = RunOlderOutput(dos, output);
  if (run) {
    ShellString tail = ShellString(" -game ") + (inPatchDir ? PatchName : game);
    // Word for the game bridge, which takes it out and starts a QuakeWorld server.
    if (quakeWorld) tail.Append(kQuakeWorldWord);
    // Unexpanded: quake.exe is taken from the Quake directory, now current.
    RunChild(dos, "quake.exe", tail);
  } else if (refused) {
    RefuseOutput(dos, output, game, loaded, QuakeFull, patchFull);
  }
  Check(dos, dos.ChangeDir(paths.PatchDir), kTestChangeToPatchDir);
  if (refused) WaitForEnter(dos);
}
