#pragma once

#include "dos/dos.h"
#include "sources/qc_file_table.h"
#include "startup/shell_paths.h"

// Works on its own copies: nothing it changes reaches the caller.
void RunMenu(DosServices& dos, QcFileTable table, ShellPaths paths);
