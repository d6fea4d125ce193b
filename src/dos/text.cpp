#include "dos/text.h"

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool StartsWithDrive(std::string_view name) { return name.size() >= 2 && IsLetter(name[0]) && name[1] == ':'; }

static char LowerChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 0x20) : c; }

ShellString UpperText(const ShellString& text) {
  ShellString result = text;
  for (std::size_t i = 0; i < result.Length(); i++) result[i] = UpperChar(result[i]);
  return result;
}

ShellString LowerName(const ShellString& text) {
  ShellString result = text;
  for (std::size_t i = 0; i < result.Length(); i++) result[i] = LowerChar(result[i]);
  return result;
}

ShellString LastPathPart(const ShellString& text) {
  std::size_t start = text.Length();
  while (start > 0 && text[start - 1] != '\\') start--;
  return ShellString(text.View().substr(start));
}

ShellString NumberText(std::int64_t number) {
  char digits[20];
  std::size_t n = 0;
  bool negative = number < 0;
  // The magnitude in unsigned arithmetic, so that the smallest number has one too.
  std::uint64_t value = negative ? 0 - static_cast<std::uint64_t>(number) : static_cast<std::uint64_t>(number);
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  ShellString result;
  if (negative) result.Append('-');
  while (n > 0) result.Append(digits[--n]);
  return result;
}

ShellString TwoDigits(std::uint16_t number) {
  ShellString digits = NumberText(number);
  return digits.Length() == 1 ? "0" + digits : digits;
}

int CompareText(std::string_view a, std::string_view b) {
  std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; i++) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

std::string_view WithoutTrailingDots(std::string_view name) {
  std::size_t end = name.find_last_not_of('.');
  if (end == std::string_view::npos || IsPathSeparator(name[end]) || name[end] == ':') return name;
  return name.substr(0, end + 1);
}
