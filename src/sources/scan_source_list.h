#pragma once

#include <cstdint>
#include <string_view>

#include "dos/dos.h"
#include "sources/qc_file_table.h"

// The QC file that a path from the current directory names (monsters/ogre.qc,
// dpextensions.qc), by the DOS names of its directories and its own:
// MONSTERS\OGRE.QC, DPEXTE~1.QC. Only names, no wildcards and no way up or
// out.
bool FindQcFileBelow(DosServices& dos, std::string_view path, ShellString& dosPath);

void ScanSourceList(DosServices& dos, QcFileTable& table, ShellString PatchDir);
