#pragma once

#include <cstdint>
#include <string_view>

#include "common/dos.h"
#include "common/text.h"

inline void WriteLine(DosServices& dos, std::string_view text) {
  dos.Write(text);
  dos.EndLine();
}

// Right-aligned in a field; a longer text is written whole.
inline void WriteRight(DosServices& dos, std::string_view text, std::size_t width) {
  for (std::size_t n = text.size(); n < width; n++) dos.Write(" ");
  dos.Write(text);
}

inline void WriteNumber(DosServices& dos, std::int64_t number) { dos.Write(NumberText(number).View()); }

// First character of an answer line, CR for an empty one; the rest is dropped.
inline char ReadChoice(DosServices& dos) {
  ShellString line = dos.ReadConsoleLine();
  return line.Empty() ? '\r' : line[0];
}
