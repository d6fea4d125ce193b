#pragma once

#include "dos/shell_string.h"

inline constexpr std::string_view kProgsDat = "PROGS.DAT";

// 100 names numbered from 1; the entry after the last name holds "END".
// A name below the patch directory holds its path: MONSTERS\OGRE.
struct QcFileTable {
  static constexpr int kEntries = 100;
  ShellString entries[kEntries];
  // The compiler's output that PROGS.SRC names, as a DOS path from the
  // patch directory: PROGS.DAT, ..\PROGS.DAT, QWPROGS.DAT.
  ShellString Output = kProgsDat;

  ShellString& operator[](int number) { return entries[number - 1]; }
  const ShellString& operator[](int number) const { return entries[number - 1]; }
};

inline constexpr std::string_view kTableEnd = "END";
