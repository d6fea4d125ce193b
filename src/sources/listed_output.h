#pragma once

#include "dos/dos.h"
#include "sources/qc_file_table.h"

// The compiler's output that the patch directory's PROGS.SRC names, read
// as the shell reads it for its table (QcFileTable::Output): the programs
// beside the shell ask this, never a reader of their own. The services'
// console is written to as by ScanSourceList.
ShellString ListedOutput(DosServices& dos, const ShellString& patchDir);
