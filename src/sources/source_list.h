#pragma once

#include <cstdint>
#include <string_view>

#include "dos/dos.h"
#include "sources/list_defines.h"

// A source list (PROGS.SRC, or a list of another name) read as the QuakeC
// compiler reads it. A list whose first word is a "#" line is a QC file to
// the compiler: only its "#" lines name files (#include, #includelist ...
// #endlist). Otherwise the first word names the output and every further
// line one file, indented or not, quoted or not. In both the preprocessor
// lines (#define, #undef, #ifdef, #ifndef, #if, #elif, #else, #endif)
// decide which lines count.

// Where the entries go, in the order of the list.
class ListEntries {
 public:
  // A file the compiler reads, as the list names it: monsters/ogre.qc,
  // ../share/weapons.qc, "sub.qh" without its quotes.
  virtual void Take(const ShellString& path) = 0;
  // A line that names a file or the output and fills a whole ShellString:
  // what it names may be cut, and a cut name is another file. Its number
  // counts from 1.
  virtual void Refuse(std::uint32_t line) = 0;
  // A list that #pragma sourcefile names and that is not there.
  virtual void MissingList(const ShellString& name) = 0;

 protected:
  ~ListEntries() = default;
};

// Reads the list, a name in the current directory, handing its entries to
// entries where given. The output it names comes back as a DOS path from
// the list's folder (PROGS.DAT, ..\PROGS.DAT, ..\FTE\QWPROGS.DAT): the last
// #output or #pragma PROGS_DAT line the preprocessor keeps, else the first
// word of a list of the older form where that is a .dat file, else
// PROGS.DAT. Empty where the line that names it is too long to be read
// whole: no file is known to be the output then.
//
// #pragma sourcefile NAME names another list, compiled in turn: its
// entries follow those of the list, from its own folder, with its own
// defines; where the list names no output of its own, the first such
// list's output is the one that comes back (from the first list's folder,
// where the compiler writes it).
struct ListFacts {
  bool namesOutput = false;  // an output line of its own
  int entries = 0;           // the files it names, its other lists' too
  int sources = 0;           // of those, the .qc and .qh files
  int lists = 0;             // the lists it names by #pragma sourcefile
};
ShellString ReadSourceList(DosServices& dos, const ShellString& listName, ListDefines defines,
                           ListEntries* entries, ListFacts* facts = nullptr);

// The output a compile of the list writes, with the compiler options given
// (one line; its -D options define names): what the shell's status line
// and the bridge to the compiler both go by.
ShellString ListOutput(DosServices& dos, const ShellString& listName, std::string_view options);
