#include "dos/dos_pattern.h"

#include "dos/text.h"

void SpreadDosName(std::string_view text, char out[11]) {
  for (int i = 0; i < 11; i++) out[i] = ' ';
  if (text == "." || text == "..") {
    for (std::size_t i = 0; i < text.size(); i++) out[i] = '.';
    return;
  }
  std::size_t dot = text.find('.');
  std::string_view parts[2] = {text.substr(0, dot),
                               dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1)};
  const int widths[2] = {8, 3};
  int offset = 0;
  for (int p = 0; p < 2; p++) {
    int filled = 0;
    for (char c : parts[p]) {
      if (filled == widths[p]) break;
      if (c == '*') {
        while (filled < widths[p]) out[offset + filled++] = '?';
        break;
      }
      if (c == '.') break;
      out[offset + filled++] = UpperChar(c);
    }
    offset += widths[p];
  }
}

bool HasWildcards(std::string_view pattern) { return pattern.find_first_of("*?") != std::string_view::npos; }

bool MatchesDosPattern(std::string_view pattern, std::string_view name) {
  char want[11];
  SpreadDosName(pattern, want);
  return MatchesSpread(want, name);
}

bool MatchesSpread(const char want[11], std::string_view name) {
  char have[11];
  SpreadDosName(name, have);
  for (int i = 0; i < 11; i++) {
    if (want[i] != '?' && want[i] != have[i]) return false;
  }
  return true;
}
