#include <windows.h>
#include <shellapi.h>

#include <cwctype>

#include "host/os_bridge.h"
#include "host/windows/command_line.h"
#include "host/windows/wide.h"

namespace os {

namespace {

// Ctrl-C and Ctrl-Break are the child's to handle while it runs, and never
// end a bridge's wait: Windows delivers them to every program on the console.
BOOL WINAPI LeaveBreakToChild(DWORD event) { return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT; }

// The words for an exit status that is a Windows crash code; "" for others.
std::string CrashWords(DWORD status) {
  switch (status) {
    case 0xC0000005: return "crashed (access violation)";
    case 0xC00000FD: return "crashed (stack overflow)";
    case 0xC0000094: return "crashed (integer division by zero)";
    case 0xC0000095: return "crashed (integer overflow)";
    case 0xC000008E: return "crashed (floating point division by zero)";
    case 0xC0000090: return "crashed (floating point invalid operation)";
    case 0xC000001D: return "crashed (illegal instruction)";
    case 0xC0000096: return "crashed (privileged instruction)";
    case 0xC0000006: return "crashed (in-page error)";
    case 0xC0000374: return "crashed (heap corruption)";
    case 0xC0000409: return "crashed (stack buffer overrun)";
    case 0x80000003: return "crashed (breakpoint)";
    case 0xC000013A: return "was stopped (interrupted)";
    default: return "";
  }
}

std::wstring Quoted(const std::string& program, const std::vector<std::string>& args) {
  std::wstring line;
  AppendWindowsArgument(line, Wide(program));
  for (const std::string& arg : args) AppendWindowsArgument(line, Wide(arg));
  return line;
}

// The program a command line starts, as Windows reads its first word.
std::wstring ProgramOf(const std::wstring& commandLine) {
  int count = 0;
  LPWSTR* words = CommandLineToArgvW(commandLine.c_str(), &count);
  std::wstring program = words && count > 0 ? words[0] : L"";
  LocalFree(words);
  return program;
}

// A setting that names an existing file is one program name, blanks and
// all; any other is a command line of its own ("code --wait").
std::wstring SettingLine(const std::string& command) {
  std::wstring line;
  if (IsFile(command))
    AppendWindowsArgument(line, Wide(command));
  else
    line = Wide(command);
  return line;
}

ChildEnd Run(const std::wstring& application, std::wstring commandLine, std::string* kept, bool show) {
  ChildEnd end;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (kept && CreatePipe(&readEnd, &writeEnd, &inherit, 0)) {
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = startup.hStdError = writeEnd;
  }
  PROCESS_INFORMATION process{};
  BOOL started = CreateProcessW(application.empty() ? nullptr : application.c_str(), commandLine.data(), nullptr,
                                nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
  if (writeEnd) CloseHandle(writeEnd);
  if (!started) {
    if (readEnd) CloseHandle(readEnd);
    return end;
  }
  if (readEnd) {
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    char buffer[65536];
    DWORD n, written;
    while (ReadFile(readEnd, buffer, sizeof buffer, &n, nullptr) && n > 0) {
      kept->append(buffer, n);
      if (show) WriteFile(out, buffer, n, &written, nullptr);
    }
    CloseHandle(readEnd);
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 1;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  end.started = true;
  end.status = status;
  end.words = CrashWords(status);
  return end;
}

}  // namespace

void WatchSignals() { SetConsoleCtrlHandler(LeaveBreakToChild, TRUE); }

int StopStatus() { return 0; }

ChildEnd RunChild(const std::string& program, const std::vector<std::string>& args, std::string* kept, bool show) {
  return Run(Wide(program), Quoted(program, args), kept, show);
}

ChildEnd RunCommand(const std::string& command, const std::vector<std::string>& args) {
  std::wstring line = SettingLine(command);
  for (const std::string& arg : args) AppendWindowsArgument(line, Wide(arg));
  return Run(L"", line, nullptr, true);
}

std::string CommandStem(const std::string& command) {
  std::wstring stem = Wide(NamePart(Narrow(ProgramOf(SettingLine(command)))));
  for (wchar_t& c : stem) c = static_cast<wchar_t>(towlower(c));
  if (stem.size() > 4 && stem.ends_with(L".exe")) stem.resize(stem.size() - 4);
  return Narrow(stem);
}

std::string MisreadArgument(const std::string& program, const std::vector<std::string>& args) {
  std::wstring started = ProgramOf(SettingLine(program));
  if (!IsBatchFile(started)) return std::string();
  for (const std::string& arg : args) {
    if (CmdWouldReadAsCommand(Wide(arg)))
      return NamePart(Narrow(started)) + " is a batch file, and cmd would read \"" + arg + "\" as more than a name.";
  }
  return std::string();
}

void Say(std::string_view text) {
  std::string lines;
  for (char c : text) {
    if (c == '\n') lines += '\r';
    lines += c;
  }
  HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode, written;
  if (GetConsoleMode(err, &mode)) {
    std::wstring wide = Wide(lines);
    WriteConsoleW(err, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
  WriteFile(err, lines.data(), static_cast<DWORD>(lines.size()), &written, nullptr);
}

bool InputIsTerminal() {
  DWORD mode;
  return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode);
}

bool ErrorsGoToScreen() {
  DWORD mode;
  return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode);
}

int ReadKey() {
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  INPUT_RECORD record;
  DWORD n;
  while (ReadConsoleInputW(in, &record, 1, &n) && n == 1) {
    if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) continue;
    wchar_t c = record.Event.KeyEvent.uChar.UnicodeChar;
    if (c == L'\r' || c == L'\n') return 0;
    if (c != 0) return c < 0x80 ? c : '?';
  }
  return 0;
}

}  // namespace os
