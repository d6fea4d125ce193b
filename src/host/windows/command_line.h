#pragma once

#include <string>
#include <string_view>

// Appends one argument to a Windows command line, after a blank when the line
// is not empty, so that CommandLineToArgvW and the C runtime's parser read it
// back as exactly that one word: blanks and quotes are quoted, and backslashes
// are doubled only where they stand before a quote.
void AppendWindowsArgument(std::wstring& line, std::wstring_view argument);

// cmd reads a batch file's command line itself: % expands even within
// quotes, and & | < > ( ) ^ act outside them. No quoting keeps a word with
// one of them a plain argument, so such a word is refused for a batch file.
bool IsBatchFile(std::wstring_view program);
bool CmdWouldReadAsCommand(std::wstring_view word);
