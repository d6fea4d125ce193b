/*
 * Looks up environment variables and the installed bridges, and runs programs to their end.
 * StartAndWait builds one command line out of the words, since Windows passes no argument list,
 * and sends batch files through the command interpreter. Failures to start become DOS numbers; the
 * child's own result comes back in exitCode.
 */
#include <windows.h>

#include "host/windows/command_line.h"
#include "host/os_process.h"
#include "host/windows/errors.h"
#include "host/windows/wide.h"

namespace os {

namespace {

std::wstring CommandInterpreter() {
  wchar_t path[MAX_PATH];
  DWORD n = GetEnvironmentVariableW(L"ComSpec", path, MAX_PATH);
  // A result of MAX_PATH or more means that the value did not fit, and the buffer is then not
  // usable.
  if (n > 0 && n < MAX_PATH) return path;
  n = GetSystemDirectoryW(path, MAX_PATH);
  return std::wstring(path, n) + L"\\cmd.exe";
}

}  // namespace

std::optional<std::string> Environment(std::string_view name) {
  std::wstring wide = Wide(name);
  std::wstring value(256, L'\0');
  for (;;) {
    // An empty variable also gives 0, and only the error tells it from a missing one, so an old
    // error must be cleared.
    SetLastError(ERROR_SUCCESS);
    DWORD n = GetEnvironmentVariableW(wide.c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (n == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
    if (n < value.size()) {
      value.resize(n);
      return Narrow(value);
    }
    // Here n is the size needed with the NUL: a value of 300 characters gives 301, and the next
    // round returns 300 and fits.
    value.resize(n);
  }
}

// Windows tells which file runs.
void NoteInvocation(const char*) {}

std::string InstalledBridgesDir() {
  std::wstring self(MAX_PATH, L'\0');
  DWORD n;
  // A path that does not fit is cut and fills the buffer, without telling the size needed, hence
  // the doubling.
  while ((n = GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()))) >= self.size()) {
    self.resize(self.size() * 2);
  }
  self.resize(n);
  // The backslash is kept: C:\X\talmex.exe leads to C:\X\tools.
  std::wstring tools = self.substr(0, self.find_last_of(L'\\') + 1) + L"tools";
  for (std::string_view bridge : kBridgeNames) {
    DWORD attributes = GetFileAttributesW((tools + L"\\" + Wide(bridge)).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return std::string();
  }
  return NarrowPath(tools);
}

// Windows has no execute bit, so any existing entry that is not a directory passes; StartAndWait
// finds out whether it can run.
bool IsProgramFile(const std::string& path) {
  DWORD attributes = GetFileAttributesW(WidePath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

DosStatus StartAndWait(const std::string& program, const std::vector<std::string>& words, int& exitCode) {
  exitCode = 0;
  std::wstring application = WidePath(program);
  std::wstring line;
  AppendWindowsArgument(line, application);
  bool batch = IsBatchFile(application);
  for (const std::string& word : words) {
    std::wstring wide = Wide(word);
    // Refused before anything is started, with exitCode still 0.
    if (batch && CmdWouldReadAsCommand(wide)) return kDosAccessDenied;
    AppendWindowsArgument(line, wide);
  }
  if (batch) {
    // cmd takes quotes off a line that begins with one; after "call" it
    // leaves the line as it is.
    application = CommandInterpreter();
    std::wstring batch = line;
    line.clear();
    AppendWindowsArgument(line, application);
    // The line becomes cmd.exe /d /c call X.BAT A; /d keeps cmd from running its AutoRun commands
    // first.
    line += L" /d /c call " + batch;
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child{};
  // The line must be writable, as CreateProcessW may change it. TRUE lets the child inherit
  // handles, redirected input and output among them.
  if (!CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                      &child)) {
    return DosStartErrorOf(GetLastError());
  }
  CloseHandle(child.hThread);
  WaitForSingleObject(child.hProcess, INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(child.hProcess, &status);
  CloseHandle(child.hProcess);
  // Windows exit codes are unsigned: 0xFFFFFFFF arrives as -1.
  exitCode = static_cast<int>(status);
  return kDosOk;
}

}  // namespace os
