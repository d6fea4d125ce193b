#pragma once

#include <cstdint>
#include <string_view>

#include "dos/dos.h"
#include "dos/text.h"

inline void WriteLine(DosServices& dos, std::string_view text) {
  dos.Write(text);
  dos.EndLine();
}

// Right-aligned in a field of line; a longer text is put whole. False,
// with line as it was, when the field does not fit.
inline bool AppendRight(ShellString& line, std::string_view text, std::size_t width) {
  std::size_t blanks = text.size() < width ? width - text.size() : 0;
  if (line.Length() + blanks + text.size() > ShellString::kCapacity) return false;
  for (std::size_t i = 0; i < blanks; i++) line.Append(' ');
  line.Append(text);
  return true;
}

inline void WriteNumber(DosServices& dos, std::int64_t number) { dos.Write(NumberText(number).View()); }

// First character of an answer line, CR for an empty one; the rest is dropped.
inline char ReadChoice(DosServices& dos) {
  ShellString line = dos.ReadConsoleLine();
  return line.Empty() ? '\r' : line[0];
}
