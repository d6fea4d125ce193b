#pragma once

#include <cstddef>
#include <string_view>

#include "dos/dos.h"
#include "dos/shell_string.h"

// The columns our own lines are broken at.
inline constexpr std::size_t kScreenColumns = 80;

// A line of our own, possibly longer than a ShellString, given in pieces
// and written in screen lines broken by WrapPoint; it starts at the start
// of a row. It holds no more than a row and the one character after it.
struct WrappedLines {
  explicit WrappedLines(DosServices& console) : dos(console) {}
  DosServices& dos;
  ShellString row;
  bool dropBlanks = false;  // the blanks a break left at the start of the next row
  bool rowFilled = false;   // the last row written took every column
};

void AddText(WrappedLines& lines, std::string_view text);
// Writes what is left and ends the line.
void EndText(WrappedLines& lines);

// One whole line of our own.
void WriteWrapped(DosServices& dos, std::string_view text);
// One that quotes a name, which may fill a ShellString by itself, then
// the words that explain it.
void WriteWrapped(DosServices& dos, std::string_view name, std::string_view explanation);
