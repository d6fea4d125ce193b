#include "host/host_console.h"

#include "host/os_console.h"

namespace {

// How long the rest of a key's escape sequence may take to follow its Esc.
constexpr int kEscapeWaitMs = 50;
constexpr std::size_t kFlushAt = 8192;

}  // namespace

void HostConsole::Start() {
  bool utf8 = os::ConsoleIsUtf8();
  writer_.SetUtf8(utf8);
  editor_.SetUtf8(utf8);
  os::TakeTerminal();
  writer_.SetWidth(os::TerminalWidth());
}

void HostConsole::ClearScreen() {
  writer_.ClearScreen();
}

void HostConsole::Write(std::string_view cp437) {
  writer_.SetWidth(os::TerminalWidth());
  writer_.Write(cp437);
  if (writer_.Pending().size() >= kFlushAt) Flush();
}

void HostConsole::EndLine() {
  writer_.EndLine();
}

void HostConsole::Flush() {
  // Noted before the text goes out: a Ctrl-C while it does must still end
  // the line before its own.
  if (!writer_.Pending().empty()) os::NoteCursorAtLineStart(false);
  if (!os::WriteOut(writer_.Pending())) os::EndShell(101, "talmex: console write failed\n");
  writer_.Clear();
  os::NoteCursorAtLineStart(writer_.Column() == 0);
}

ShellString HostConsole::ReadTypedLine() {
  os::EnterShellMode(true);
  editor_.Begin();
  for (;;) {
    int b = ReadByte(editor_.AwaitingEscape());
    writer_.SetWidth(os::TerminalWidth());  // the window may have changed during the wait
    LineEditor::Step step = LineEditor::Step::kMore;
    if (b < 0) {
      editor_.EscapeTimedOut(writer_);
    } else {
      step = editor_.Feed(static_cast<unsigned char>(b), writer_);
    }
    if (step == LineEditor::Step::kBreak) {
      Flush();
      os::EndOnInterrupt();
    }
    if (step == LineEditor::Step::kDone) break;
  }
  os::EnterShellMode(false);
  return editor_.Line();
}

// One byte per read, so that nothing typed ahead is taken from a child
// program that shares the input.
int HostConsole::ReadByte(bool withTimeout) {
  Flush();
  int b = os::ReadInputByte(withTimeout ? kEscapeWaitMs : -1);
  // Never spin on an input that is gone.
  if (b == os::kInputEnded) os::EndShell(255, "talmex: console input ended\n");
  return b;
}

// Keys typed meanwhile stay in the terminal's queue for the next read.
void HostConsole::Pause(std::uint16_t milliseconds) {
  Flush();
  os::SleepMs(milliseconds);
}

void HostConsole::EnterChildMode() {
  Flush();
  os::LeaveShellMode();
  os::SetChildSignals();
}

void HostConsole::LeaveChildMode() {
  os::ReclaimForeground();
  // A child may have left the terminal raw or without echo: set it all again.
  os::EnterShellMode(false);
  writer_.SetWidth(os::TerminalWidth());
  // Programs end with the cursor at the start of a line.
  writer_.SetColumn(0);
}

void HostConsole::Exit(int code) {
  Flush();
  os::EndShell(code, {});
}
