#include "common/host_console.h"

#include <errno.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "common/host_terminal.h"

namespace {

// How long the rest of a key's escape sequence may take to follow its Esc.
constexpr int kEscapeWaitMs = 50;
constexpr std::size_t kFlushAt = 8192;

// Asks the user's locale once, then puts the C locale back so that nothing
// else in the process changes its behaviour with it.
bool LocaleIsUtf8() {
  std::string saved = setlocale(LC_CTYPE, nullptr);
  bool utf8 = setlocale(LC_CTYPE, "") && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  setlocale(LC_CTYPE, saved.c_str());
  return utf8;
}

void WaitFor(short events) {
  pollfd p{events == POLLOUT ? STDOUT_FILENO : STDIN_FILENO, events, 0};
  while (poll(&p, 1, -1) < 0 && errno == EINTR) {
  }
}

}  // namespace

void HostConsole::Start() {
  bool utf8 = LocaleIsUtf8();
  writer_.SetUtf8(utf8);
  editor_.SetUtf8(utf8);
  TakeTerminal();
  writer_.SetWidth(TerminalWidth());
}

void HostConsole::ClearScreen() {
  writer_.ClearScreen();
}

void HostConsole::Write(std::string_view cp437) {
  writer_.SetWidth(TerminalWidth());
  writer_.Write(cp437);
  if (writer_.Pending().size() >= kFlushAt) Flush();
}

void HostConsole::EndLine() {
  writer_.EndLine();
}

void HostConsole::Flush() {
  std::string_view bytes = writer_.Pending();
  while (!bytes.empty()) {
    ssize_t n = write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      WaitFor(POLLOUT);
      continue;
    }
    EndShell(101, "talmex: console write failed\n");
  }
  writer_.Clear();
  NoteCursorAtLineStart(writer_.Column() == 0);
}

ShellString HostConsole::ReadLine() {
  EnterShellMode(true);
  editor_.Begin();
  for (;;) {
    int b = ReadByte(editor_.AwaitingEscape());
    writer_.SetWidth(TerminalWidth());  // the window may have changed during the wait
    LineEditor::Step step = LineEditor::Step::kMore;
    if (b < 0) {
      editor_.EscapeTimedOut(writer_);
    } else {
      step = editor_.Feed(static_cast<unsigned char>(b), writer_);
    }
    if (step == LineEditor::Step::kBreak) {
      Flush();
      EndOnInterrupt();
    }
    if (step == LineEditor::Step::kDone) break;
  }
  EnterShellMode(false);
  return editor_.Line();
}

// One byte per read, so that nothing typed ahead is taken from a child
// program that shares the input.
int HostConsole::ReadByte(bool withTimeout) {
  Flush();
  if (withTimeout) {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    int ready;
    do ready = poll(&p, 1, kEscapeWaitMs);
    while (ready < 0 && errno == EINTR);
    if (ready == 0) return -1;
  }
  for (;;) {
    unsigned char c;
    ssize_t n = read(STDIN_FILENO, &c, 1);
    if (n == 1) return c;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      WaitFor(POLLIN);
      continue;
    }
    // End of input, or EIO once the terminal has hung up: never spin on it.
    EndShell(255, "talmex: console input ended\n");
  }
}

// Keys typed meanwhile stay in the terminal's queue for the next read.
void HostConsole::Pause(std::uint16_t milliseconds) {
  Flush();
  timespec left{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  while (nanosleep(&left, &left) < 0 && errno == EINTR) {
  }
}

void HostConsole::EnterChildMode() {
  Flush();
  LeaveShellMode();
  SetChildSignals();
}

void HostConsole::LeaveChildMode() {
  ReclaimForeground();
  // A child may have left the terminal raw or without echo: set it all again.
  EnterShellMode(false);
  writer_.SetWidth(TerminalWidth());
  // Programs end with the cursor at the start of a line.
  writer_.SetColumn(0);
}

void HostConsole::Exit(int code) {
  Flush();
  EndShell(code, {});
}
