#include "host/windows/command_line.h"

#include <windows.h>

namespace {

bool EndsWithNoCase(std::wstring_view text, std::wstring_view end) {
  if (text.size() < end.size()) return false;
  std::wstring_view tail = text.substr(text.size() - end.size());
  return CompareStringOrdinal(tail.data(), static_cast<int>(tail.size()), end.data(), static_cast<int>(end.size()),
                              TRUE) == CSTR_EQUAL;
}

}  // namespace

void AppendWindowsArgument(std::wstring& line, std::wstring_view argument) {
  if (!line.empty()) line += L' ';
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring_view::npos) {
    line += argument;
    return;
  }
  line += L'"';
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes count only before a quote: there they are doubled, and the
    // quote gets one of its own.
    if (c == L'"') backslashes = 2 * backslashes + 1;
    line.append(backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  // The closing quote follows: the backslashes before it are doubled too.
  line.append(2 * backslashes, L'\\');
  line += L'"';
}

bool IsBatchFile(std::wstring_view program) {
  return EndsWithNoCase(program, L".BAT") || EndsWithNoCase(program, L".CMD");
}

bool CmdWouldReadAsCommand(std::wstring_view word) {
  return word.find_first_of(L"%!^&|<>(),;=\"\r\n") != std::wstring_view::npos;
}
