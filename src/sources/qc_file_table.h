#pragma once

#include "dos/shell_string.h"

inline constexpr std::string_view kProgsDat = "PROGS.DAT";

// Entries numbered from 1; the entry after the last name holds "END". 1,023
// files and the end mark: several times the largest list a QuakeC code
// base keeps, and at 256 KiB small enough that the menu's copy of the
// table beside the start-up's fits any host's stack.
// A name below the patch directory holds its path: MONSTERS\OGRE.
struct QcFileTable {
  static constexpr int kEntries = 1024;
  ShellString entries[kEntries];

  QcFileTable() = default;
  // A copy takes the names up to the end mark, behind which no reader
  // looks: the menu's copy is made without the 256 KiB of the whole table.
  QcFileTable(const QcFileTable& other) { CopyFrom(other); }
  QcFileTable& operator=(const QcFileTable& other) {
    if (this != &other) CopyFrom(other);
    return *this;
  }
  void CopyFrom(const QcFileTable& other);
  // The compiler's output that PROGS.SRC names, as a DOS path from the
  // patch directory: PROGS.DAT, ..\PROGS.DAT, QWPROGS.DAT.
  ShellString Output = kProgsDat;

  ShellString& operator[](int number) { return entries[number - 1]; }
  const ShellString& operator[](int number) const { return entries[number - 1]; }
};

inline constexpr std::string_view kTableEnd = "END";

// A QC file's entry is its name without ".QC" (DEFS); any other file's, its
// whole name (SUBS.QH), one without extension ending in a dot (DEFS.).
ShellString EntryOfFile(const ShellString& file);
// Whether the entry names a QC file, whose name is the entry and ".qc".
bool IsQcEntry(const ShellString& entry);
// The file an entry names, the way the editor is given it.
ShellString FileOfEntry(const ShellString& entry);
