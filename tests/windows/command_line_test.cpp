/*
 * Checks how AppendWindowsArgument builds a Windows command line and how IsBatchFile tells batch
 * files from other programs. Arguments are appended one at a time to the same string, so the tests
 * compare first the quoted form of a single argument, then the blanks between several. On Windows,
 * a round trip through CommandLineToArgvW confirms that the quoting is read back unchanged; the
 * other tests need no Windows calls.
 */
#include "host/windows/command_line.h"

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#endif

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Cuts each wide character to one char, which suits the ASCII texts used here and lets a failure
// print them readably.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }
}  // namespace

TEST(WindowsCommandLine, QuotesEachArgumentAsOneWord) {
  struct Case {
    const wchar_t *argument, *quoted;
  } cases[] = {
      {L"weapons.qc", L"weapons.qc"},
      {L"C:\\QUAKE\\ID1\\", L"C:\\QUAKE\\ID1\\"},  // no quotes: backslashes stay as they are
      {L"", L"\"\""},
      {L"my file.qc", L"\"my file.qc\""},
      {L"tab\there", L"\"tab\there\""},
      {L"line\nbreak", L"\"line\nbreak\""},
      {L"say \"hi\"", L"\"say \\\"hi\\\"\""},
      {L"\"", L"\"\\\"\""},
      {L"a\\\"b", L"\"a\\\\\\\"b\""},                         // a\"b: 1 backslash before a quote becomes 3
      {L"C:\\Program Files\\", L"\"C:\\Program Files\\\\\""},  // before the closing quote: doubled
      {L"x\\\\ y\\\\", L"\"x\\\\ y\\\\\\\\\""},
      {L"\\\\server\\share dir", L"\"\\\\server\\share dir\""},
  };
  for (const Case& c : cases) {
    std::wstring line;
    AppendWindowsArgument(line, c.argument);
    EXPECT_EQ(Narrow(line), Narrow(c.quoted)) << Narrow(c.argument);
  }
}

TEST(WindowsCommandLine, SeparatesArgumentsWithOneBlank) {
  std::wstring line = L"fteqcc64.exe";
  AppendWindowsArgument(line, L"-srcfile");
  AppendWindowsArgument(line, L"");
  AppendWindowsArgument(line, L"a b");
  EXPECT_EQ(Narrow(line), "fteqcc64.exe -srcfile \"\" \"a b\"");
}

// Only cmd runs these, in any letter case; other names run as programs.
TEST(WindowsCommandLine, BatchFilesAreThoseCmdRuns) {
  struct Case {
    const wchar_t* program;
    bool batch;
  } cases[] = {
      {L"C:\\TOOLS\\QCC.BAT", true}, {L"C:\\TOOLS\\qcc.cmd", true}, {L"run.Cmd", true},
      {L"EDIT.COM", false},             {L"QCC.EXE", false},           {L"C:\\CMD", false},
      {L"qcc.cmd.exe", false},          {L"qcc.bat ", false},          {L"qccbat", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsBatchFile(c.program), c.batch) << Narrow(c.program);
}

#ifdef _WIN32
// Windows' own parser reads every argument back as it was given.
TEST(WindowsCommandLine, CommandLineToArgvReadsTheArgumentsBack) {
  const std::vector<std::wstring> arguments = {
      L"plain", L"", L"two words", L"\"", L"\\", L"\\\\", L"a\\\"b", L"end\\", L"end \\", L"\\\"\\\"",
      L"C:\\Program Files\\Quake\\", L"\t", L"-game", L"\"quoted\" and \\\"escaped\\\"", L"\\\\server\\share\\"};
  // CommandLineToArgvW reads the first word by rules of its own, as the program's name, so a name
  // stands there and is left out of back.
  std::wstring line = L"program.exe";
  for (const std::wstring& argument : arguments) AppendWindowsArgument(line, argument);
  int count = 0;
  LPWSTR* parsed = CommandLineToArgvW(line.c_str(), &count);
  ASSERT_NE(parsed, nullptr);
  std::vector<std::wstring> back(parsed + 1, parsed + count);
  // back holds its own copies of the strings, so the parser's block can go before they are
  // compared.
  LocalFree(parsed);
  // Checked first, so that back[i] stays in range below.
  ASSERT_EQ(back.size(), arguments.size()) << Narrow(line);
  for (std::size_t i = 0; i < arguments.size(); i++) EXPECT_EQ(Narrow(back[i]), Narrow(arguments[i])) << i;
}
#endif
