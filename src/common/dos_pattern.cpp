/*
 * Pattern and name are each laid out as 11 fixed characters and compared place by place, so a
 * missing character counts as a blank, which "?" in the pattern also accepts.
 */
#include "common/dos_pattern.h"

#include "common/text.h"

namespace {

// The 11-character form that DOS compares: 8 of name, 3 of extension,
// padded with blanks, "*" spread into "?".
void Spread(std::string_view text, char out[11]) {
  for (int i = 0; i < 11; i++) out[i] = ' ';
  // Split at the dot, both would come out all blank, the same as an empty text.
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
      // Fills only its own part: "*" alone leaves the extension blank and so does not match
      // "A.TXT".
      if (c == '*') {
        while (filled < widths[p]) out[offset + filled++] = '?';
        break;
      }
      // Only the extension can still hold a dot: "A.B.C" compares as "A.B".
      if (c == '.') break;
      out[offset + filled++] = UpperChar(c);
    }
    offset += widths[p];
  }
}

}  // namespace

bool HasWildcards(std::string_view pattern) { return pattern.find_first_of("*?") != std::string_view::npos; }

bool MatchesDosPattern(std::string_view pattern, std::string_view name) {
  char want[11];
  char have[11];
  Spread(pattern, want);
  Spread(name, have);
  for (int i = 0; i < 11; i++) {
    if (want[i] != '?' && want[i] != have[i]) return false;
  }
  return true;
}
