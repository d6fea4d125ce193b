#pragma once

#include <new>

#include "dos/shell_string.h"

inline constexpr std::string_view kProgsDat = "PROGS.DAT";

// Entries numbered from 1; the entry after the last name holds "END". 1,023
// files and the end mark: several times the largest list a QuakeC code
// base keeps. An entry comes to be when it is first written, so a table
// takes the memory of the names it has held, not the 256 KiB of its whole
// capacity; one never written reads as empty.
// A name below the patch directory holds its path: MONSTERS\OGRE.
struct QcFileTable {
  static constexpr int kEntries = 1024;

  QcFileTable() = default;
  // A copy takes the names up to the end mark, behind which no reader looks.
  QcFileTable(const QcFileTable& other) { CopyFrom(other); }
  QcFileTable& operator=(const QcFileTable& other) {
    if (this != &other) CopyFrom(other);
    return *this;
  }

  ShellString& operator[](int number) {
    while (made_ < number) Entries()[made_++].Clear();
    return Entries()[number - 1];
  }
  const ShellString& operator[](int number) const;

  // The compiler's output that PROGS.SRC names, as a DOS path from the
  // patch directory: PROGS.DAT, ..\PROGS.DAT, QWPROGS.DAT.
  ShellString Output = kProgsDat;

 private:
  void CopyFrom(const QcFileTable& other);
  // The storage of every entry, made as one array of ShellString: a
  // ShellString begins to be with the bytes it is made of.
  ShellString* Entries() { return std::launder(reinterpret_cast<ShellString*>(storage_)); }
  const ShellString* Entries() const { return std::launder(reinterpret_cast<const ShellString*>(storage_)); }

  alignas(ShellString) unsigned char storage_[kEntries * sizeof(ShellString)];
  int made_ = 0;  // entries 1 to made_ have been written
};

inline constexpr std::string_view kTableEnd = "END";

// A QC file's entry is its name without ".QC" (DEFS); any other file's, its
// whole name (SUBS.QH), one without extension ending in a dot (DEFS.).
ShellString EntryOfFile(const ShellString& file);
// Whether the entry names a QC file, whose name is the entry and ".qc".
bool IsQcEntry(const ShellString& entry);
// The file an entry names, the way the editor is given it.
ShellString FileOfEntry(const ShellString& entry);
