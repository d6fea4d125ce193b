#include "sources/source_syntax.h"

#include "dos/text.h"

bool IsNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '!';
}

ShellString LeadingWord(std::string_view text) {
  std::size_t n = 0;
  while (n < text.size() && IsNameChar(text[n])) n++;
  return ShellString(text.substr(0, n));
}

ShellString LineToken(std::string_view text) {
  std::size_t n = 0;
  while (n < text.size() && text[n] != ' ' && text[n] != '\t' && text[n] != 0x1A && text.substr(n, 2) != "//") n++;
  return ShellString(text.substr(0, n));
}

std::string_view SkipBlanks(std::string_view text) {
  std::size_t n = 0;
  while (n < text.size() && (text[n] == ' ' || text[n] == '\t')) n++;
  return text.substr(n);
}

std::string_view DirectiveName(std::string_view afterHash) {
  std::size_t n = 0;
  while (n < afterHash.size() && IsLetter(afterHash[n])) n++;
  return afterHash.substr(0, n);
}

// An empty result is still a view into the text, never a null one.
std::string_view QuotedArgument(std::string_view afterHash) {
  std::string_view rest = afterHash.substr(DirectiveName(afterHash).size());
  std::size_t open = rest.find('"');
  std::size_t close = open == std::string_view::npos ? open : rest.find('"', open + 1);
  if (close == std::string_view::npos) return rest.substr(rest.size());
  return rest.substr(open + 1, close - open - 1);
}

bool NamesOutput(std::string_view afterHash) {
  std::string_view directive = DirectiveName(afterHash);
  if (directive == "output") return true;
  if (directive != "pragma") return false;
  // Pragma names are taken in any letter case.
  return UpperText(LeadingWord(SkipBlanks(afterHash.substr(directive.size())))) == "PROGS_DAT";
}

bool NamesDatFile(std::string_view name) {
  if (name.size() < 4) return false;
  std::string_view end = name.substr(name.size() - 4);
  return end[0] == '.' && UpperChar(end[1]) == 'D' && UpperChar(end[2]) == 'A' && UpperChar(end[3]) == 'T';
}

ShellString DosPathText(std::string_view path) {
  ShellString result;
  for (char c : path) result.Append(IsPathSeparator(c) ? '\\' : UpperChar(c));
  return result;
}
