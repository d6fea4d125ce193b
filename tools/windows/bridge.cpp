// Zorvane bridge for Windows: one program that stands in for the DOS editor,
// compiler or game by the name it is started under (EDIT.COM, QCCDOS.EXE,
// QUAKE.EXE) and starts the user's own. Windows runs a program image under a
// .COM name as well.
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cwctype>
#include <initializer_list>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "host/os_files.h"
#include "host/os_process.h"
#include "host/windows/command_line.h"
#include "host/windows/wide.h"

namespace {

using Strings = std::vector<std::wstring>;

// The marker resource (bridge.rc) by which a bridge knows another copy of itself.
constexpr const wchar_t* kMarker = L"ZORVANE_BRIDGE";
constexpr int kNotFound = 127;

bool SameText(std::wstring_view a, std::wstring_view b) {
  return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
         CSTR_EQUAL;
}

bool EndsWith(std::wstring_view text, std::wstring_view end) {
  return text.size() >= end.size() && SameText(text.substr(text.size() - end.size()), end);
}

std::wstring Env(std::string_view name) { return Wide(os::Environment(name).value_or(std::string())); }

std::wstring ModulePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

std::size_t NameStart(std::wstring_view path) {
  std::size_t cut = path.find_last_of(L"\\/:");
  return cut == std::wstring_view::npos ? 0 : cut + 1;
}

std::wstring FileName(std::wstring_view path) { return std::wstring(path.substr(NameStart(path))); }

// The directory without its last separator, except at a root (C:\).
std::wstring DirectoryOf(std::wstring_view path) {
  std::size_t start = NameStart(path);
  std::size_t end = start;
  if (end > 0 && (path[end - 1] == L'\\' || path[end - 1] == L'/') && end > 1 && path[end - 2] != L':') --end;
  return std::wstring(path.substr(0, end));
}

std::wstring Joined(std::wstring directory, std::wstring_view name) {
  if (!directory.empty() && directory.back() != L'\\' && directory.back() != L'/') directory += L'\\';
  return directory + std::wstring(name);
}

// Without a trailing separator, except at a root (C:\).
std::wstring FullPath(const std::wstring& path) { return WidePath(os::AbsolutePath(Narrow(path))); }

bool IsFile(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsDirectory(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsBridge(const std::wstring& file) {
  HMODULE module = LoadLibraryExW(file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!module) return false;
  bool marked = FindResourceW(module, kMarker, MAKEINTRESOURCEW(10)) != nullptr;  // RT_RCDATA
  FreeLibrary(module);
  return marked;
}

void Say(std::wstring_view text) {
  HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode, written;
  if (GetConsoleMode(err, &mode)) {
    WriteConsoleW(err, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    return;
  }
  std::string bytes = Narrow(text);
  WriteFile(err, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

bool InputIsConsole() {
  DWORD mode;
  return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode);
}

// Keeps a message on the screen until the user has read it; never blocks a pipe.
void WaitForEnter() {
  if (!InputIsConsole()) return;
  Say(L"Press Enter to return...");
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  wchar_t buffer[256];
  DWORD n;
  while (ReadConsoleW(in, buffer, 256, &n, nullptr) && n > 0) {
    if (std::wstring_view(buffer, n).find(L'\n') != std::wstring_view::npos) break;
  }
}

// A message that the prompt for Enter follows on its line, on a console.
void SayAndWait(std::wstring_view text) {
  if (InputIsConsole()) {
    Say(text);
    WaitForEnter();
  } else {
    Say(std::wstring(text.substr(0, text.find_last_not_of(L' ') + 1)) + L"\r\n");
  }
}

// The first file NAME in the directories of PATH for which keep(file) holds.
std::wstring FindOnPath(std::wstring_view name, bool (*keep)(const std::wstring&, const std::wstring&),
                        const std::wstring& self) {
  std::wstring path = Env("PATH");
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find(L';', start);
    if (end == std::wstring::npos) end = path.size();
    std::wstring directory = path.substr(start, end - start);
    start = end + 1;
    // A PATH element may be quoted, as Windows allows for names with ';'.
    if (directory.size() >= 2 && directory.front() == L'"' && directory.back() == L'"')
      directory = directory.substr(1, directory.size() - 2);
    if (directory.empty()) continue;
    std::wstring candidate = Joined(directory, name);
    if (IsFile(candidate) && keep(candidate, self)) return candidate;
  }
  return L"";
}

// Like the Linux bridges: a compiler beside the bridge or a copy of a bridge
// would only start a bridge again.
bool NotOursOrBeside(const std::wstring& candidate, const std::wstring& self) {
  return !SameText(FullPath(DirectoryOf(candidate)), FullPath(DirectoryOf(self))) && !IsBridge(candidate);
}

bool NotOurs(const std::wstring& candidate, const std::wstring&) { return !IsBridge(candidate); }

// A program named without a directory is looked up along PATH, else taken as it stands.
std::wstring Resolve(const std::wstring& program) {
  if (program.find_first_of(L"\\/:") != std::wstring::npos) return program;
  std::wstring found = FindOnPath(program, NotOurs, L"");
  return found.empty() ? program : found;
}

// The program that variable names (along PATH when it has no directory),
// else the first of names that find gives; lookedFor says what was tried.
template <typename Find>
std::wstring ChooseProgram(std::string_view variable, std::initializer_list<const wchar_t*> names, Find find,
                           std::wstring& lookedFor) {
  std::wstring chosen = Env(variable);
  if (!chosen.empty()) {
    lookedFor = Wide(variable) + L"=" + chosen;
    std::wstring program = Resolve(chosen);
    return IsFile(program) && !IsBridge(program) ? program : L"";
  }
  lookedFor.clear();
  for (const wchar_t* name : names) lookedFor += (lookedFor.empty() ? L"" : L", ") + std::wstring(name);
  for (const wchar_t* name : names) {
    std::wstring program = find(name);
    if (!program.empty()) return program;
  }
  return L"";
}

BOOL WINAPI LeaveBreakToChild(DWORD event) { return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT; }

// Starts the command line and waits; the child's exit status, or -1 when it
// could not be started. Ctrl-C is the child's to handle while it runs. With
// kept, its output and errors come through a pipe: shown as they come, and kept.
long long Run(const std::wstring& application, std::wstring commandLine, std::string* kept = nullptr) {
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
    return -1;
  }
  SetConsoleCtrlHandler(LeaveBreakToChild, TRUE);
  if (readEnd) {
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    char buffer[4096];
    DWORD n, written;
    while (ReadFile(readEnd, buffer, sizeof buffer, &n, nullptr) && n > 0) {
      kept->append(buffer, n);
      WriteFile(out, buffer, n, &written, nullptr);
    }
    CloseHandle(readEnd);
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 1;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return status;
}

// A word that cmd would read as more than a name is refused, with why.
bool BatchWouldReadAsCommand(const std::wstring& me, const std::wstring& program, const Strings& arguments) {
  if (!IsBatchFile(program)) return false;
  for (const std::wstring& argument : arguments) {
    if (!CmdWouldReadAsCommand(argument)) continue;
    SayAndWait(me + L": " + FileName(program) + L" is a batch file, and cmd would read \"" + argument +
               L"\" as more than a name. ");
    return true;
  }
  return false;
}

// The program a command line starts, as Windows reads its first word.
std::wstring ProgramOf(const std::wstring& commandLine) {
  int count = 0;
  LPWSTR* words = CommandLineToArgvW(commandLine.c_str(), &count);
  std::wstring program = words && count > 0 ? words[0] : L"";
  LocalFree(words);
  return program;
}

std::wstring Quoted(const std::wstring& program, const Strings& arguments) {
  std::wstring line;
  AppendWindowsArgument(line, program);
  for (const std::wstring& argument : arguments) AppendWindowsArgument(line, argument);
  return line;
}

// A file name that an editor could read as an option or a command gets a
// form that names the same file: .\-name, .\+name, \dir\name for /dir/name.
std::wstring AsFileName(std::wstring file) {
  if (!file.empty() && (file[0] == L'-' || file[0] == L'+')) return L".\\" + file;
  if (!file.empty() && file[0] == L'/')
    for (wchar_t& c : file)
      if (c == L'/') c = L'\\';
  return file;
}

std::wstring ProgramStem(const std::wstring& program) {
  std::wstring stem = FileName(program);
  if (EndsWith(stem, L".exe")) stem.resize(stem.size() - 4);
  for (wchar_t& c : stem) c = static_cast<wchar_t>(towlower(c));
  return stem;
}

// The one file and the line in the form the editor takes them; an editor
// whose form is not known (notepad among them) gets the file alone.
Strings AtLine(const std::wstring& program, const std::wstring& file, int line) {
  if (line <= 0) return {file};
  std::wstring stem = ProgramStem(program), n = std::to_wstring(line);
  if (stem == L"notepad++") return {L"-n" + n, file};
  if (stem == L"code" || stem == L"code-insiders" || stem == L"codium") return {L"-g", file + L":" + n};
  if (stem == L"subl" || stem == L"sublime_text") return {file + L":" + n};
  for (const wchar_t* plus : {L"gvim", L"vim", L"nvim", L"vi", L"nano", L"emacs", L"runemacs", L"micro"})
    if (stem == plus) return {L"+" + n, file};
  return {file};
}

// line > 0: the one file opened at that line, where the editor takes one.
int Edit(const std::wstring& me, const Strings& files, int line) {
  std::wstring editor = Env("VISUAL");
  if (editor.empty()) editor = Env("EDITOR");
  if (editor.empty()) editor = L"notepad.exe";
  // %VISUAL% and %EDITOR% may carry options ("code --wait"); a value that
  // names an existing file is one program name, blanks and all.
  std::wstring commandLine;
  if (IsFile(editor))
    AppendWindowsArgument(commandLine, editor);
  else
    commandLine = editor;
  Strings names;
  for (std::wstring file : files) {
    // The shell names a new QC file NAME.QC but lists it in PROGS.SRC as
    // NAME.qc; the new file gets the name that PROGS.SRC and other hosts use.
    if (file.size() > 3 && file.compare(file.size() - 3, 3, L".QC") == 0 && GetFileAttributesW(file.c_str()) ==
                                                                                  INVALID_FILE_ATTRIBUTES)
      file.replace(file.size() - 3, 3, L".qc");
    names.push_back(AsFileName(file));
  }
  Strings words = names.size() == 1 ? AtLine(ProgramOf(commandLine), names[0], line) : names;
  for (const std::wstring& word : words) AppendWindowsArgument(commandLine, word);
  if (BatchWouldReadAsCommand(me, ProgramOf(commandLine), words)) return kNotFound;
  long long status = Run(L"", commandLine);
  if (status < 0) {
    SayAndWait(me + L": could not start the editor \"" + editor + L"\". ");
    return kNotFound;
  }
  return static_cast<int>(status);
}

// The whole file, or nothing when it cannot be read.
std::string FileText(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  std::string text;
  if (file == INVALID_HANDLE_VALUE) return text;
  char buffer[4096];
  DWORD n;
  while (ReadFile(file, buffer, sizeof buffer, &n, nullptr) && n > 0) text.append(buffer, n);
  CloseHandle(file);
  return text;
}

// ASCII text without regard to case, as a source list's words are read.
bool SameWord(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

bool StartsWithDirective(std::string_view line, std::string_view name) {
  if (line.substr(0, name.size()) != name) return false;
  return line.size() == name.size() || !std::isalpha(static_cast<unsigned char>(line[name.size()]));
}

// The first quoted text of a line, without its quotes.
std::string QuotedText(std::string_view text) {
  std::size_t open = text.find('"');
  std::size_t close = open == std::string_view::npos ? open : text.find('"', open + 1);
  return close == std::string_view::npos ? "" : std::string(text.substr(open + 1, close - open - 1));
}

// The lines of a text, without their line ends (LF or CR LF).
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    if (!lines.back().empty() && lines.back().back() == '\r') lines.back().pop_back();
    start = end + 1;
  }
  return lines;
}

// The output that a source list names, read as the shell reads it: the
// first #output "path" or #pragma PROGS_DAT "path", else the first line that
// names something when that is a .dat file, else progs.dat. Slashes become
// backslashes; the bytes are the file's own, control characters and all.
std::wstring ListedOutput(const std::string& text) {
  std::string directive, first;
  bool seen = false, inList = false;
  for (const std::string& line : LinesOf(text)) {
    if (inList) {
      std::size_t word = line.find_first_not_of(" \t");
      if (word != std::string::npos && StartsWithDirective(std::string_view(line).substr(word), "#endlist"))
        inList = false;
      continue;
    }
    if (!line.empty() && line[0] == '#') {
      if (StartsWithDirective(line, "#includelist")) {
        inList = true;
      } else if (directive.empty() && StartsWithDirective(line, "#output")) {
        directive = QuotedText(std::string_view(line).substr(7));
      } else if (directive.empty() && StartsWithDirective(line, "#pragma")) {
        std::size_t word = line.find_first_not_of(" \t", 7);
        std::string_view name = word == std::string::npos ? "" : std::string_view(line).substr(word);
        bool ends = name.size() <= 9 ||
                    !(std::isalnum(static_cast<unsigned char>(name[9])) || name[9] == '_' || name[9] == '!');
        if (SameWord(name.substr(0, 9), "PROGS_DAT") && ends) directive = QuotedText(std::string_view(line).substr(7));
      }
      continue;
    }
    if (seen) continue;
    std::size_t cut = std::min(line.find_first_of(" \t\x1a"), line.find("//"));
    std::string token = line.substr(0, cut);
    if (token.empty()) continue;
    seen = true;
    if (token.size() >= 4 && SameWord(std::string_view(token).substr(token.size() - 4), ".DAT")) first = token;
  }
  std::string out = !directive.empty() ? directive : !first.empty() ? first : "progs.dat";
  for (char& c : out)
    if (c == '/') c = '\\';
  int n = MultiByteToWideChar(CP_ACP, 0, out.data(), static_cast<int>(out.size()), nullptr, 0);
  std::wstring wide(n, L'\0');
  MultiByteToWideChar(CP_ACP, 0, out.data(), static_cast<int>(out.size()), wide.data(), n);
  return wide;
}

// Control characters of a file never reach the console.
std::wstring Shown(std::wstring text) {
  std::wstring kept;
  for (wchar_t c : text)
    if (c >= 0x20 && c != 0x7f) kept += c;
  return kept;
}

// The Quake directory: the nearest one above the directory given that holds
// QUAKE.EXE or ID1; empty when there is none.
std::wstring QuakeDirAbove(std::wstring directory) {
  for (;;) {
    std::wstring parent = DirectoryOf(directory);
    if (parent.empty() || SameText(parent, directory)) return L"";
    if (IsFile(Joined(parent, L"QUAKE.EXE")) || IsDirectory(Joined(parent, L"ID1"))) return parent;
    directory = parent;
  }
}

// The note for a compile whose output lies where no game loads it: in the
// Quake directory itself, or outside it. None when the Quake directory is not
// known.
std::wstring NoGameNote(const std::wstring& me, const std::wstring& list) {
  std::wstring word = ListedOutput(FileText(list));
  std::size_t cut = word.find_last_of(L"\\:");
  std::wstring directory = cut == std::wstring::npos ? L"." : word.substr(0, cut + 1);
  std::wstring where = FullPath(directory);
  std::wstring quake = QuakeDirAbove(FullPath(L"."));
  if (!IsDirectory(where) || quake.empty()) return L"";
  std::wstring inside = Joined(quake, L"");
  if (where.size() > inside.size() && SameText(std::wstring_view(where).substr(0, inside.size()), inside)) return L"";
  return me + L": the compiled progs went to " + Joined(where, Shown(word.substr(cut + 1))) +
         L", outside every game directory of " + quake +
         L", so no game loads them; make " + list + L" name one inside a game directory, such as progs.dat.";
}

// The source list the compiler reads when it is given no arguments.
std::wstring SourceList() {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(L"progs.src", &found);
  if (search == INVALID_HANDLE_VALUE) return L"";
  FindClose(search);
  return found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? L"" : found.cFileName;
}

// What tells a rewrite of a file: its identity, size and times to the
// 100 ns, the change time included; empty when there is no file.
std::string FileState(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "";
  BY_HANDLE_FILE_INFORMATION info{};
  FILE_BASIC_INFO basic{};
  GetFileInformationByHandle(file, &info);
  GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic);
  CloseHandle(file);
  return std::to_string(info.dwVolumeSerialNumber) + ":" + std::to_string(info.nFileIndexHigh) + ":" +
         std::to_string(info.nFileIndexLow) + ":" + std::to_string(info.nFileSizeHigh) + ":" +
         std::to_string(info.nFileSizeLow) + ":" + std::to_string(basic.LastWriteTime.QuadPart) + ":" +
         std::to_string(basic.ChangeTime.QuadPart);
}

// The words for an exit status that is a Windows crash code; empty for others.
std::wstring CrashWords(DWORD status) {
  switch (status) {
    case 0xC0000005: return L"access violation";
    case 0xC00000FD: return L"stack overflow";
    case 0xC0000094: return L"integer division by zero";
    case 0xC0000095: return L"integer overflow";
    case 0xC000008E: return L"floating point division by zero";
    case 0xC0000090: return L"floating point invalid operation";
    case 0xC000001D: return L"illegal instruction";
    case 0xC0000096: return L"privileged instruction";
    case 0xC0000006: return L"in-page error";
    case 0xC0000374: return L"heap corruption";
    case 0xC0000409: return L"stack buffer overrun";
    case 0x80000003: return L"breakpoint";
    default: return L"";
  }
}

struct Message {
  bool error;
  int line;
  std::wstring file;
};

// The compiler's messages that name a file and a line, errors first, then
// warnings, each in the order given: file:13: error: (fteqcc), file:13:5:
// error: (gmqcc), file(13) : error (the Microsoft form); fteqcc's closing
// "Error in file on line N" only where no error said more.
std::vector<Message> Messages(const std::string& output) {
  static const std::regex colon(":([0-9]+)(:[0-9]+)?: *(fatal )?(error|warning)[^:]*:");
  static const std::regex microsoft("\\(([0-9]+)(,[0-9]+)?\\) *: *(fatal )?(error|warning)");
  static const std::regex closing("^Error in (.*) on line ([0-9]+)$");
  std::vector<Message> errors, warnings;
  Message last{true, 0, L""};
  for (const std::string& line : LinesOf(output)) {
    std::smatch found;
    if (std::regex_search(line, found, colon) || std::regex_search(line, found, microsoft)) {
      if (found.position(0) == 0) continue;
      Message message{found[4] == "error", std::stoi(found[1].str().substr(0, 9)), Wide(line.substr(0, found.position(0)))};
      (message.error ? errors : warnings).push_back(message);
    } else if (last.file.empty() && std::regex_match(line, found, closing)) {
      last = {true, std::stoi(found[2].str().substr(0, 9)), Wide(found[1].str())};
    }
  }
  if (errors.empty() && !last.file.empty()) errors.push_back(last);
  errors.insert(errors.end(), warnings.begin(), warnings.end());
  return errors;
}

std::wstring Counted(std::size_t n, const std::wstring& what) {
  return std::to_wstring(n) + L" " + what + (n == 1 ? L"" : L"s");
}

// One key from the console; 0 for Enter and when the input ends.
wchar_t ReadKey() {
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  INPUT_RECORD record;
  DWORD n;
  while (ReadConsoleInputW(in, &record, 1, &n) && n == 1) {
    if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) continue;
    wchar_t c = record.Event.KeyEvent.uChar.UnicodeChar;
    if (c == L'\r' || c == L'\n') return 0;
    if (c != 0) return c;
  }
  return 0;
}

// The whole output in %PAGER% (else more), from a file of its own that goes
// again after.
void ViewOutput(const std::string& output) {
  wchar_t directory[MAX_PATH + 1], file[MAX_PATH + 1];
  if (!GetTempPathW(MAX_PATH + 1, directory) || !GetTempFileNameW(directory, L"qcc", 0, file)) return;
  HANDLE handle = CreateFileW(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr);
  if (handle != INVALID_HANDLE_VALUE) {
    DWORD written;
    WriteFile(handle, output.data(), static_cast<DWORD>(output.size()), &written, nullptr);
    CloseHandle(handle);
    std::wstring pager = Env("PAGER");
    std::wstring line;
    if (pager.empty())
      line = L"more.com";
    else if (IsFile(pager))
      AppendWindowsArgument(line, pager);
    else
      line = pager;
    AppendWindowsArgument(line, file);
    Run(L"", line);
  }
  DeleteFileW(file);
}

// After a compile whose messages or failure the user must read: the summary
// stays, E opens the next message's file at its line, V all the output, and
// Enter (or the end of the input) goes back.
void WaitForKeys(const std::wstring& me, const std::vector<Message>& messages, const std::wstring& summary,
                 const std::string& output) {
  std::size_t next = 0;
  for (;;) {
    Say(L"E edit at the message's line, V view all output, Enter back to the menu ");
    wchar_t key = ReadKey();
    Say(L"\r\n");
    if (key == 0) return;
    if (key == L'e' || key == L'E') {
      if (messages.empty()) {
        Say(me + L": no message names a file and a line.\r\n");
        continue;
      }
      Edit(me, {messages[next].file}, messages[next].line);
      next = (next + 1) % messages.size();
    } else if (key == L'v' || key == L'V') {
      ViewOutput(output);
    } else {
      continue;
    }
    if (!summary.empty()) Say(summary + L"\r\n");
  }
}

int Compile(const std::wstring& me, const std::wstring& self, const Strings& arguments) {
  std::wstring lookedFor;
  std::wstring compiler = ChooseProgram(
      "TALMEX_QCC", {L"fteqcc64.exe", L"fteqcc.exe", L"gmqcc.exe"},
      [&](const wchar_t* name) { return FindOnPath(name, NotOursOrBeside, self); }, lookedFor);
  if (compiler.empty()) {
    Say(me + L": no QuakeC compiler found (looked for " + lookedFor +
        L"); put fteqcc64.exe on PATH or name the compiler in TALMEX_QCC\r\n");
    WaitForEnter();
    return kNotFound;
  }
  if (BatchWouldReadAsCommand(me, compiler, arguments)) return kNotFound;
  // The output the list names, as it was before the compile.
  std::wstring list = arguments.empty() ? SourceList() : L"";
  std::wstring output = list.empty() ? L"" : ListedOutput(FileText(list));
  std::string before = output.empty() ? "" : FileState(output);
  std::string kept;
  long long status = Run(compiler, Quoted(compiler, arguments), &kept);
  std::wstring name = FileName(compiler);
  if (status < 0) {
    SayAndWait(me + L": could not start the compiler \"" + compiler + L"\". ");
    return kNotFound;
  }
  std::wstring failure, note;
  if (!CrashWords(static_cast<DWORD>(status)).empty()) {
    failure = me + L": " + name + L" crashed (" + CrashWords(static_cast<DWORD>(status)) + L").";
  } else if (status == 0xC000013A) {
    failure = me + L": " + name + L" was stopped (interrupted).";
  } else if (status != 0) {
    failure = me + L": " + name + L" failed (exit status " + std::to_wstring(status) + L").";
  } else if (!output.empty()) {
    std::string after = FileState(output);
    if (after.empty() || after == before) {
      failure = me + L": " + name + L" ended without writing " + Shown(output) + L".";
      status = 1;
    }
  }
  if (failure.empty() && !list.empty()) note = NoGameNote(me, list);
  std::vector<Message> messages = Messages(kept);
  std::wstring summary;
  if (!messages.empty()) {
    std::size_t errors = std::count_if(messages.begin(), messages.end(), [](const Message& m) { return m.error; });
    summary = me + L": " + Counted(errors, L"error") + L", " + Counted(messages.size() - errors, L"warning") +
              L"; first: " + Shown(messages[0].file) + L" line " + std::to_wstring(messages[0].line);
  }
  if (!failure.empty()) Say(failure + L"\r\n");
  if (!note.empty()) Say(note + L"\r\n");
  if (!summary.empty()) Say(summary + L"\r\n");
  if (InputIsConsole()) {
    if (!failure.empty() || !summary.empty())
      WaitForKeys(me, messages, summary, kept);
    else if (!note.empty())
      WaitForEnter();
  }
  return static_cast<int>(status);
}

// The engine with -basedir the Quake directory, then the arguments.
int RunEngine(const std::wstring& me, const std::wstring& engine, const std::wstring& quakeDir,
              const Strings& arguments) {
  Strings withBase = {L"-basedir", quakeDir};
  withBase.insert(withBase.end(), arguments.begin(), arguments.end());
  if (BatchWouldReadAsCommand(me, engine, withBase)) return kNotFound;
  long long status = Run(engine, Quoted(engine, withBase));
  if (status < 0) {
    SayAndWait(me + L": could not start the engine \"" + engine + L"\". ");
    return kNotFound;
  }
  if (status != 0 && InputIsConsole()) {
    SayAndWait(me + L": " + FileName(engine) + L" ended with exit status " + std::to_wstring(status) + L". ");
  }
  return static_cast<int>(status);
}

// A QuakeWorld server beside the bridge or on PATH, FTE's engine last, which
// runs both kinds.
std::wstring ChooseQuakeWorldServer(const std::wstring& quakeDir, const std::wstring& self, std::wstring& lookedFor) {
  return ChooseProgram(
      "TALMEX_ENGINE", {L"mvdsv.exe", L"qwsv.exe", L"fteqwsv64.exe", L"fteqwsv.exe", L"fteqw64.exe", L"fteqw.exe"},
      [&](const wchar_t* name) {
        std::wstring beside = Joined(quakeDir, name);
        return IsFile(beside) && !IsBridge(beside) ? beside : FindOnPath(name, NotOurs, self);
      },
      lookedFor);
}

int Play(const std::wstring& me, const std::wstring& self, const Strings& given) {
  // The Quake directory is the one this bridge lies in.
  std::wstring quakeDir = DirectoryOf(self);
  // The shell adds -quakeworld where what it compiled is a qwprogs.dat, which
  // only a QuakeWorld server loads; no engine is given that word.
  bool quakeWorld = false;
  Strings arguments;
  for (const std::wstring& argument : given) {
    if (argument == L"-quakeworld")
      quakeWorld = true;
    else
      arguments.push_back(argument);
  }
  if (quakeWorld && Env("TALMEX_ENGINE").empty()) {
    std::wstring lookedFor;
    std::wstring server = ChooseQuakeWorldServer(quakeDir, self, lookedFor);
    if (server.empty()) {
      Say(me + L": no QuakeWorld server found to load qwprogs.dat (looked for " + lookedFor +
          L"); put mvdsv.exe beside " + me + L" or on PATH, or name the engine in TALMEX_ENGINE\r\n");
      WaitForEnter();
      return kNotFound;
    }
    return RunEngine(me, server, quakeDir, arguments);
  }
  bool patch = false;
  for (std::size_t i = 0; i + 1 < arguments.size(); ++i)
    if (arguments[i] == L"-game" || arguments[i] == L"-GAME") patch = true;
  // Clients first, then the dedicated server of darkplaces (a console, no
  // picture). Quakespasm and the engines made from it refuse a patch
  // without the registered data, which id1\pak1.pak holds.
  bool registered = IsFile(Joined(Joined(quakeDir, L"id1"), L"pak1.pak"));
  std::wstring lookedFor, refusing;
  std::wstring engine = ChooseProgram(
      "TALMEX_ENGINE",
      {L"quakespasm.exe", L"ironwail.exe", L"vkquake.exe", L"fteqw64.exe", L"darkplaces.exe", L"darkplaces-sdl.exe",
       L"darkplaces-dedicated.exe"},
      [&](const wchar_t* name) {
        std::wstring beside = Joined(quakeDir, name);
        std::wstring found = IsFile(beside) && !IsBridge(beside) ? beside : FindOnPath(name, NotOurs, self);
        bool needsRegistered = SameText(name, L"quakespasm.exe") || SameText(name, L"ironwail.exe") ||
                               SameText(name, L"vkquake.exe");
        if (found.empty() || !patch || registered || !needsRegistered) return found;
        if (refusing.empty()) refusing = name;
        return std::wstring();
      },
      lookedFor);
  if (engine.empty() && !refusing.empty()) {
    Say(me + L": " + refusing + L" refuses a patch without the registered game data, and " +
        Joined(quakeDir, L"id1") + L" has no pak1.pak; install an engine that runs it with the data you have: put " +
        L"darkplaces.exe beside " + me + L" or on PATH\r\n");
    WaitForEnter();
    return kNotFound;
  }
  if (engine.empty()) {
    Say(me + L": no Quake engine found (looked for " + lookedFor + L"); put darkplaces.exe beside " + me +
        L" or on PATH, or name the engine in TALMEX_ENGINE\r\n");
    WaitForEnter();
    return kNotFound;
  }
  return RunEngine(me, engine, quakeDir, arguments);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::wstring self = ModulePath();
  std::wstring me = FileName(self);
  Strings arguments(argv + 1, argv + argc);
  if (EndsWith(me, L".COM") || EndsWith(me, L".EXE")) {
    std::wstring stem = me.substr(0, me.size() - 4);
    if (SameText(stem, L"EDIT")) {
      // A line to open the one file at, as the Linux bridge takes it.
      std::wstring line = Env("TALMEX_EDIT_LINE");
      SetEnvironmentVariableW(L"TALMEX_EDIT_LINE", nullptr);
      bool number = !line.empty() && line.size() < 9 && line.find_first_not_of(L"0123456789") == std::wstring::npos;
      return Edit(me, arguments, number ? std::stoi(line) : 0);
    }
    if (SameText(stem, L"QCCDOS")) return Compile(me, self, arguments);
    if (SameText(stem, L"QUAKE")) return Play(me, self, arguments);
  }
  Say(me + L": a Zorvane bridge acts by its name: EDIT.COM, QCCDOS.EXE or QUAKE.EXE\r\n");
  return kNotFound;
}
