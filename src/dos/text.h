#pragma once

#include <cstdint>

#include "dos/shell_string.h"

// Only A-Z and a-z have a case; bytes from 0x80 up are never changed.
ShellString UpperText(const ShellString& text);
ShellString LowerName(const ShellString& text);
// The characters after the last backslash; the whole text when it holds none.
ShellString LastPathPart(const ShellString& text);
// Decimal, with a leading "0" when that is a single digit.
ShellString TwoDigits(std::uint16_t number);
// Decimal text of a number; wide enough for a signed or unsigned 32-bit one.
ShellString NumberText(std::int64_t number);
// Byte-wise unsigned comparison; a proper beginning is the smaller.
int CompareText(std::string_view a, std::string_view b);
// Inline: the naming of a large directory calls it for every byte.
inline char UpperChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 0x20) : c; }
bool IsLetter(char c);
// DOS takes "/" for "\\" between the parts of a path, as do the hosts.
inline bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }
// A drive letter and a colon at the start, as in "C:" or "q:\\x".
bool StartsWithDrive(std::string_view name);
// A name without the dots DOS takes off the end of its last component
// (MYMOD. is MYMOD); a last component "." or ".." stays as it is.
std::string_view WithoutTrailingDots(std::string_view component);
