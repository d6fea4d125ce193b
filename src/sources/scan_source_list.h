#pragma once

#include <cstdint>
#include <string_view>

#include "dos/dos.h"
#include "sources/qc_file_table.h"

inline constexpr std::string_view kListName = "PROGS.SRC";

// The QC file that a path from the current directory names (monsters/ogre.qc,
// dpextensions.qc), by the DOS names of its directories and its own:
// MONSTERS\OGRE.QC, DPEXTE~1.QC. Only names, no wildcards and no way up or
// out.
bool FindQcFileBelow(DosServices& dos, std::string_view path, ShellString& dosPath);

// The file that an entry of a source list names from the current
// directory, as the compiler opens it: any extension, "./" and "dir/.."
// folded, "../" up from there (..\SHARE\WEAPONS.QC). False where the
// compiler would not find it, or where its DOS path would not fit whole.
// From base instead where given, a directory with its backslash
// (C:\QUAKE\MYMOD\SRC\), which dosPath then begins with.
bool FindListedFile(DosServices& dos, std::string_view path, ShellString& dosPath,
                    const ShellString& base = ShellString());

// Reads the list of that name in PatchDir, with the -D names of its
// options file (compile_options.h) defined for its #ifdef lines.
void ScanSourceList(DosServices& dos, QcFileTable& table, ShellString PatchDir,
                    const ShellString& listName = kListName);
