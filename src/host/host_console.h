#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dos/console_writer.h"
#include "dos/line_editor.h"
#include "dos/shell_string.h"

// The text console on a host terminal (or on pipes): one buffered writer
// that keeps the DOS column and wrap, the DOS line editor, the terminal
// mode and the signals that end or suspend the shell.
class HostConsole {
 public:
  // Takes the terminal: notes its mode, sets the shell's own, installs the
  // signal handling that restores the noted mode on every way out.
  void Start();

  void ClearScreen();
  void Write(std::string_view cp437);
  void EndLine();
  void Flush();
  // Ends the process with exit code 255 when the input is gone or Ctrl-C
  // is typed.
  ShellString ReadTypedLine();
  void Pause(std::uint16_t milliseconds);

  // Around a child program: the terminal mode and signal handling found at
  // start, then the shell's own again.
  void EnterChildMode();
  void LeaveChildMode();

  // Flushes, restores the mode found at start and ends the process.
  [[noreturn]] void Exit(int code);

  // Set by Start from the locale: the terminal speaks UTF-8, not code page 437.
  bool Utf8() const { return writer_.Utf8(); }
  int Column() const { return writer_.Column(); }
  int Width() const { return writer_.Width(); }

 private:
  int ReadByte(bool withTimeout);  // -1 on timeout

  ConsoleWriter writer_;
  LineEditor editor_;  // also keeps the template that Ctrl-D and Ctrl-F recall from
};
