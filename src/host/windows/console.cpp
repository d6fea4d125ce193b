#include <windows.h>

#include <string>

#include "dos/cp437.h"
#include "host/os_console.h"
#include "host/windows/wide.h"

namespace os {

namespace {

// Written before the handler is installed, read by it on its own thread.
HANDLE input = INVALID_HANDLE_VALUE;
HANDLE output = INVALID_HANDLE_VALUE;
DWORD foundInputMode = 0, foundOutputMode = 0;
bool inputIsConsole = false, outputIsConsole = false;
DWORD keyThread = 0;

volatile LONG childRunning = 0;
SRWLOCK ending = SRWLOCK_INIT;

// Bytes of a key already read from the console, for the next reads.
unsigned char pending[8];
int pendingAt = 0, pendingEnd = 0;
wchar_t highSurrogate = 0;

void RestoreFound() {
  if (inputIsConsole) SetConsoleMode(input, foundInputMode);
  if (outputIsConsole) SetConsoleMode(output, foundOutputMode);
}

// Ctrl-C and Ctrl-Break come on a thread of their own. While a child runs
// they are the child's, which shares the console; a closing console gets
// its mode back before Windows ends the process.
BOOL WINAPI OnConsoleEvent(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
    if (childRunning) return TRUE;
    AcquireSRWLockExclusive(&ending);
    EndOnInterrupt();
  }
  RestoreFound();
  return FALSE;
}

LONG WINAPI OnCrash(EXCEPTION_POINTERS*) {
  RestoreFound();
  return EXCEPTION_CONTINUE_SEARCH;
}

bool WriteRaw(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD n = 0;
    if (!WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr) || n == 0) return false;
    bytes.remove_prefix(n);
  }
  return true;
}

bool WriteText(std::wstring_view text) {
  while (!text.empty()) {
    DWORD n = 0;
    if (!WriteConsoleW(output, text.data(), static_cast<DWORD>(text.size()), &n, nullptr) || n == 0) return false;
    text.remove_prefix(n);
  }
  return true;
}

// The console writer's few terminal sequences, done with the console's own
// calls: ESC [ H, ESC [ 2 J, ESC [ A and ESC [ n G.
void Steer(std::string_view parameter, char final) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(output, &info)) return;
  COORD at = info.dwCursorPosition;
  switch (final) {
    case 'H':
      at = COORD{0, 0};
      break;
    case 'J': {
      DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y), n;
      FillConsoleOutputCharacterW(output, L' ', cells, COORD{0, 0}, &n);
      FillConsoleOutputAttribute(output, info.wAttributes, cells, COORD{0, 0}, &n);
      return;
    }
    case 'A':
      if (at.Y > 0) at.Y--;
      break;
    case 'G': {
      int column = 0;
      for (char c : parameter) column = column * 10 + (c - '0');
      at.X = static_cast<SHORT>(column > 0 ? column - 1 : 0);
      break;
    }
    default:
      return;
  }
  SetConsoleCursorPosition(output, at);
}

bool WriteToConsole(std::string_view bytes) {
  while (!bytes.empty()) {
    std::size_t escape = bytes.find('\x1b');
    if (!WriteText(Wide(bytes.substr(0, escape)))) return false;
    if (escape == std::string_view::npos) break;
    bytes.remove_prefix(escape + 1);
    if (bytes.empty() || bytes[0] != '[') continue;
    std::size_t final = bytes.find_first_not_of("0123456789;", 1);
    if (final == std::string_view::npos) break;
    Steer(bytes.substr(1, final - 1), bytes[final]);
    bytes.remove_prefix(final + 1);
  }
  return true;
}

void Queue(std::string_view bytes) {
  pendingAt = 0;
  pendingEnd = 0;
  for (char c : bytes) {
    if (pendingEnd < static_cast<int>(sizeof pending)) pending[pendingEnd++] = static_cast<unsigned char>(c);
  }
}

// A typed character as the line editor takes it: UTF-8 where the console
// writes UTF-8, code page 437 otherwise (and nothing for what it lacks).
void QueueCharacter(char32_t c) {
  std::string bytes;
  if (outputIsConsole || c < 0x80) {
    AppendUtf8(bytes, c);
  } else if (int b = UnicodeToCp437(c); b >= 0x80) {
    bytes += static_cast<char>(b);
  }
  Queue(bytes);
}

// A key event: the character it types, if any. Keys that type nothing
// (arrows, function keys) are left out, as the line editor swallows their
// terminal sequences on POSIX; a character made with Alt and the keypad
// comes with the release of Alt.
void TakeKey(const KEY_EVENT_RECORD& key) {
  wchar_t c = key.uChar.UnicodeChar;
  if (c == 0) return;
  if (!key.bKeyDown && key.wVirtualKeyCode != VK_MENU) return;
  if (c >= 0xD800 && c < 0xDC00) {
    highSurrogate = c;
    return;
  }
  char32_t code = c;
  if (c >= 0xDC00 && c < 0xE000) {
    if (!highSurrogate) return;
    code = 0x10000 + ((static_cast<char32_t>(highSurrogate) - 0xD800) << 10) + (c - 0xDC00);
  }
  highSurrogate = 0;
  QueueCharacter(code);
  // A held key repeats; the line editor gets each repetition.
  int repeats = key.bKeyDown && key.wRepeatCount > 1 ? key.wRepeatCount : 1;
  if (repeats > 1 && pendingEnd > 0) {
    std::string once(reinterpret_cast<char*>(pending), static_cast<std::size_t>(pendingEnd)), all;
    for (int i = 0; i < repeats && all.size() + once.size() <= sizeof pending; i++) all += once;
    Queue(all);
  }
}

int ReadConsoleByte(int timeoutMs) {
  ULONGLONG until = GetTickCount64() + static_cast<ULONGLONG>(timeoutMs < 0 ? 0 : timeoutMs);
  while (pendingAt == pendingEnd) {
    if (timeoutMs >= 0) {
      ULONGLONG now = GetTickCount64();
      DWORD left = now >= until ? 0 : static_cast<DWORD>(until - now);
      if (WaitForSingleObject(input, left) != WAIT_OBJECT_0) return -1;
    }
    INPUT_RECORD record;
    DWORD n = 0;
    if (!ReadConsoleInputW(input, &record, 1, &n)) return kInputEnded;
    if (n == 1 && record.EventType == KEY_EVENT) TakeKey(record.Event.KeyEvent);
  }
  return pending[pendingAt++];
}

// A pipe tells what waits in it; a file or NUL always has its next byte
// (or its end) ready.
bool PipeReady(int timeoutMs) {
  ULONGLONG until = GetTickCount64() + static_cast<ULONGLONG>(timeoutMs);
  for (;;) {
    DWORD available = 0;
    if (!PeekNamedPipe(input, nullptr, 0, nullptr, &available, nullptr) || available > 0) return true;
    if (GetTickCount64() >= until) return false;
    Sleep(5);
  }
}

}  // namespace

void TakeTerminal() {
  input = GetStdHandle(STD_INPUT_HANDLE);
  output = GetStdHandle(STD_OUTPUT_HANDLE);
  inputIsConsole = GetConsoleMode(input, &foundInputMode);
  outputIsConsole = GetConsoleMode(output, &foundOutputMode);
  keyThread = GetCurrentThreadId();
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
  SetUnhandledExceptionFilter(OnCrash);
  EnterShellMode(false);
}

void EnterShellMode(bool lineInput) {
  childRunning = 0;
  // Keys come one event at a time without echo; during line input Ctrl-C
  // is a key too, outside it an event that ends the shell.
  if (inputIsConsole) {
    DWORD mode = ENABLE_EXTENDED_FLAGS | (foundInputMode & (ENABLE_QUICK_EDIT_MODE | ENABLE_INSERT_MODE));
    if (!lineInput) mode |= ENABLE_PROCESSED_INPUT;
    SetConsoleMode(input, mode);
  }
  // The shell ends a full row itself, as DOS does; the console's own wrap
  // would give an empty row after it.
  if (outputIsConsole) SetConsoleMode(output, (foundOutputMode | ENABLE_PROCESSED_OUTPUT) & ~ENABLE_WRAP_AT_EOL_OUTPUT);
}

void LeaveShellMode() { RestoreFound(); }

void SetChildSignals() { childRunning = 1; }

// A Windows child takes nothing that the shell would need back.
void ReclaimForeground() {}

int TerminalWidth() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!outputIsConsole || !GetConsoleScreenBufferInfo(output, &info) || info.dwSize.X <= 0) return 80;
  return info.dwSize.X;
}

int TerminalRows() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!outputIsConsole || !GetConsoleScreenBufferInfo(output, &info)) return 0;
  return info.srWindow.Bottom - info.srWindow.Top + 1;
}

// Asked before the console is taken: the writer and the line editor are
// set up first.
bool ConsoleIsUtf8() {
  DWORD mode;
  return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode);
}

bool HostNamesAreUtf8(bool) { return true; }

bool WriteOut(std::string_view bytes) {
  return outputIsConsole ? WriteToConsole(bytes) : WriteRaw(output, bytes);
}

int ReadInputByte(int timeoutMs) {
  if (inputIsConsole) return ReadConsoleByte(timeoutMs);
  if (timeoutMs >= 0 && !PipeReady(timeoutMs)) return -1;
  unsigned char c;
  DWORD n = 0;
  if (!ReadFile(input, &c, 1, &n, nullptr) || n == 0) return kInputEnded;
  return c;
}

void SleepMs(unsigned milliseconds) { Sleep(milliseconds); }

void HoldEnding() { AcquireSRWLockExclusive(&ending); }
void ReleaseEnding() { ReleaseSRWLockExclusive(&ending); }

namespace {

// Started alone on a console of its own, as a double-click in Explorer
// starts it, the shell would take its window with it as it ends: the last
// screen stays until a key is pressed. Started from a command prompt, the
// prompt shares the console and keeps it. Only the thread that reads the
// keys waits for one; an end on the console event thread (Ctrl-C outside a
// prompt) has another read of the keys running beside it.
void KeepLoneWindow() {
  DWORD ids[2];
  if (!inputIsConsole || !outputIsConsole || GetCurrentThreadId() != keyThread ||
      GetConsoleProcessList(ids, 2) != 1) {
    return;
  }
  EnterShellMode(true);
  FlushConsoleInputBuffer(input);
  pendingAt = pendingEnd = 0;
  CONSOLE_SCREEN_BUFFER_INFO info;
  bool lineStart = GetConsoleScreenBufferInfo(output, &info) && info.dwCursorPosition.X == 0;
  std::wstring_view line = L"\r\nPress any key to close this window . . .";
  if (lineStart) line.remove_prefix(2);
  WriteText(line);
  ReadInputByte(-1);
  RestoreFound();
}

}  // namespace

void EndShell(int code, std::string_view message) {
  LeaveShellMode();
  WriteRaw(GetStdHandle(STD_ERROR_HANDLE), message);
  KeepLoneWindow();
  ExitProcess(static_cast<UINT>(code));
}

}  // namespace os
