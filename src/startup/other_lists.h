#pragma once

#include "dos/dos.h"
#include "dos/shell_string.h"

// The source lists of other names than PROGS.SRC that a patch may be
// chosen by (MENU.SRC, CSPROGS.SRC, CSQC_PROGS.SRC): every .SRC file of a
// directory that reads as a list, one that names an output, a QC file or
// header, or another list.

// Whether the file (a path from the current directory) reads as a list;
// one that cannot be opened does not.
bool ReadsAsList(DosServices& dos, const ShellString& path);

// Where a walk of a game directory's patches goes: each by the name the
// prompt takes for it, MYMOD\MENU.SRC or MYMOD\QCSRC\MENU.SRC.
class PatchNames {
 public:
  virtual void Patch(const ShellString& name) = 0;

 protected:
  ~PatchNames() = default;
};

// What a directory may hold, told without a search: lists of other names
// than PROGS.SRC, folders.
struct DirectoryHints {
  int lists = 0;
  bool folders = false;
};
// False where the directory cannot be reached.
bool HintsOf(DosServices& dos, const ShellString& dir, DirectoryHints& hints);

// The lists of other names in dir (a path with its backslash) and in each
// folder directly below it, in the order the platform reports them; how
// many. hints, where the caller has them, are dir's.
int OtherLists(DosServices& dos, const ShellString& dir, PatchNames* names, const DirectoryHints* hints = nullptr);

// Whether a folder's list names its files and every one is there: a
// folder that a game directory's name opens holds the game's own
// sources, where a compiler's test tree bundled beside them names files
// it does not hold. folder is a path with its backslash.
bool HoldsItsSources(DosServices& dos, const ShellString& folder);
