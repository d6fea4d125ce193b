#pragma once

#include <cstdint>
#include <string_view>

#include "dos/dos.h"
#include "dos/text.h"

inline void WriteLine(DosServices& dos, std::string_view text) {
  dos.Write(text);
  dos.EndLine();
}

// Right-aligned in a field; a longer text is written whole. The blanks go
// out in one piece: the menu writes a field for every name on each pass.
inline void WriteRight(DosServices& dos, std::string_view text, std::size_t width) {
  constexpr std::string_view kBlanks = "                ";
  for (std::size_t n = text.size(); n < width;) {
    std::string_view blanks = kBlanks.substr(0, width - n);
    dos.Write(blanks);
    n += blanks.size();
  }
  dos.Write(text);
}

inline void WriteNumber(DosServices& dos, std::int64_t number) { dos.Write(NumberText(number).View()); }

// First character of an answer line, CR for an empty one; the rest is dropped.
inline char ReadChoice(DosServices& dos) {
  ShellString line = dos.ReadConsoleLine();
  return line.Empty() ? '\r' : line[0];
}
