#pragma once

#include <string_view>

#include "dos/dos.h"
#include "dos/shell_string.h"

// The name behind a patch directory that marks it as one.
inline constexpr std::string_view kSourceListName = "\\PROGS.SRC";

// ListName comes back as the patch's source list in PatchDir: PROGS.SRC,
// or the .SRC file an answer named (TC\MENU.SRC).
void LoadConfig(DosServices& dos, ShellString& QuakeDir, ShellString& PatchDir, ShellString& ListName);
void SelectPatch(DosServices& dos, ShellString& QuakeDir, ShellString& PatchDir, ShellString& ListName,
                 bool QuakeDirKnown);

// Which of a game directory's source folders are written as lines.
enum class FolderLines { kNone, kEach, kEachOfSeveral };

// The folders of a game directory that hold a PROGS.SRC, one level down,
// in the order the platform reports them: how many, counted up to stop;
// the first one's name (gameDir\FOLDER) in first; those lines writes, each
// of them as a line of that form.
// names, where given, hears of each (gameDir\FOLDER).
// hints, where the caller has them, are gameDir's (other_lists.h).
class PatchNames;
struct DirectoryHints;
int SourceFolders(DosServices& dos, const ShellString& gameDir, int stop, ShellString& first, FolderLines lines,
                  PatchNames* names = nullptr, const DirectoryHints* hints = nullptr);

// A game directory that holds no PROGS.SRC of its own may keep its sources
// in a folder below it: true, with that folder's path, when exactly one
// of its folders holds one.
bool FindSourceFolder(DosServices& dos, const ShellString& gameDir, ShellString& patchDir);
