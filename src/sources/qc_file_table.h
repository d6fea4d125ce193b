#pragma once

#include "dos/shell_string.h"

// 100 names numbered from 1; the entry after the last name holds "END".
struct QcFileTable {
  static constexpr int kEntries = 100;
  ShellString entries[kEntries];

  ShellString& operator[](int number) { return entries[number - 1]; }
  const ShellString& operator[](int number) const { return entries[number - 1]; }
};

inline constexpr std::string_view kTableEnd = "END";
