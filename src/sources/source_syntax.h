#pragma once

#include <string_view>

#include "dos/shell_string.h"

// The pieces of PROGS.SRC beyond the word rule: the path a line names for
// the compiler, and fteqcc's "#" lines (#include "x.qc", #includelist ...
// #endlist, #output "path", #pragma PROGS_DAT "path").

// A name character of the word rule: A-Z, a-z, 0-9, "_" and "!".
bool IsNameChar(char c);
// The word rule's word at the start of the text.
ShellString LeadingWord(std::string_view text);
// The text up to the first blank, tab, 0x1A or "//": what the compiler
// reads as one file name.
ShellString LineToken(std::string_view text);
// The text without its leading blanks and tabs.
std::string_view SkipBlanks(std::string_view text);
// The letters right behind the "#" of a "#" line: include, includelist, ...
std::string_view DirectiveName(std::string_view afterHash);
// The text between the first two double quotes behind the directive's
// name; empty without both.
std::string_view QuotedArgument(std::string_view afterHash);
// Is it a line that names the compiler's output: #output "path", or the
// older #pragma PROGS_DAT "path".
bool NamesOutput(std::string_view afterHash);
// Does the name end with ".DAT" in any letter case: an output file.
bool NamesDatFile(std::string_view name);
// A path as DOS names it: backslashes for slashes, upper case.
ShellString DosPathText(std::string_view path);
