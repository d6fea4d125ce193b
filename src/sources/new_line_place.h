#pragma once

#include <cstdint>

#include "dos/dos.h"

// Where "N" puts the line of a new QC file: behind the last line of
// PROGS.SRC, unless the file's last list is an #includelist block, whose
// #endlist it goes in front of, or a run of #include lines, which it joins
// as one more.
struct NewLinePlace {
  enum Kind { kAppend, kInList, kInclude } kind = kAppend;
  std::uint32_t line = 0;  // of the #endlist, from 0, for kInList
  ShellString indent;      // the blanks and tabs before the block's last name
};

// Reads the list in the current directory; it is only read.
NewLinePlace FindNewLinePlace(DosServices& dos, const ShellString& listName);
