#pragma once

#include "dos/dos.h"
#include "sources/qc_file_table.h"
#include "startup/shell_paths.h"

// Runs the editor (or any program) with the tail; the path is expanded
// against the current directory at this moment.
void LaunchTool(DosServices& dos, const ShellString& tail, PathString program);

// The menu commands that start other programs. ProgsDatPresent is what the
// pass that drew the screen found; they do not search again.
void EditQcFile(DosServices& dos, const QcFileTable& table, const ShellPaths& paths);
// failedOutput is the menu's note of the last compile of this run: the
// full name of the output it did not build, empty after one that built it
// and before the first. "C" sets it from how the compiler ended, "T" asks
// before it starts an output so left.
void Compile(DosServices& dos, const QcFileTable& table, const ShellPaths& paths, bool ProgsDatPresent,
             ShellString& failedOutput);
void EditProgsSrc(DosServices& dos, const ShellPaths& paths);
void NewQcFile(DosServices& dos, QcFileTable& table, const ShellPaths& paths);
void TestInQuake(DosServices& dos, const QcFileTable& table, const ShellPaths& paths, bool ProgsDatPresent,
                 const ShellString& failedOutput);
