#pragma once

#include "dos/dos.h"
#include "dos/shell_string.h"

void LoadConfig(DosServices& dos, ShellString& QuakeDir, ShellString& PatchDir);
void SelectPatch(DosServices& dos, ShellString& QuakeDir, ShellString& PatchDir, bool QuakeDirKnown);

// A game directory that holds no PROGS.SRC of its own may keep its sources
// in one folder below it (SRC, QC, QUAKEC, SOURCE or PROGS, in any letter
// case): true, with that folder's path, when exactly one of them holds one.
bool FindSourceFolder(DosServices& dos, const ShellString& gameDir, ShellString& patchDir);
