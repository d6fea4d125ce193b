#pragma once

#include "dos/dos.h"

// The options a list is compiled with live beside it, in a file of the
// list's name with the extension .OPT (PROGS.OPT for PROGS.SRC, MENU.OPT
// for MENU.SRC): its first line, as the compiler takes it on its command
// line (-DVER=0.8 -Fkce, -std=qcc for gmqcc). The file of the list in the
// current directory.
ShellString OptionsFileOf(const ShellString& listName);

// That first line, empty where there is no such file; a file that is there
// and cannot be read ends the run through IoFailure. False where the line
// fills a whole ShellString, so that its end may be lost: cut options are
// other options, and none are taken.
bool ReadCompileOptions(DosServices& dos, const ShellString& listName, ShellString& options);
