#pragma once

#include "dos/dos.h"
#include "dos/shell_string.h"

void LoadConfig(DosServices& dos, ShellString& QuakeDir, ShellString& PatchDir);
void SelectPatch(DosServices& dos, ShellString& QuakeDir, ShellString& PatchDir, bool QuakeDirKnown);
void ListPatches(DosServices& dos, ShellString QuakeDir);
