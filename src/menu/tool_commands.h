#pragma once

#include "common/dos.h"
#include "common/shell_paths.h"
#include "sources/qc_file_table.h"

void LaunchTool(DosServices& dos, const ShellString& tail, PathString program);
void EditQcFile(DosServices& dos, QcFileTable& table, ShellPaths& paths, bool ProgsDatPresent);
void Compile(DosServices& dos, QcFileTable& table, ShellPaths& paths, bool ProgsDatPresent);
void EditProgsSrc(DosServices& dos, QcFileTable& table, ShellPaths& paths, bool ProgsDatPresent);
void NewQcFile(DosServices& dos, QcFileTable& table, ShellPaths& paths, bool ProgsDatPresent);
void TestInQuake(DosServices& dos, QcFileTable& table, ShellPaths& paths, bool ProgsDatPresent);
