#pragma once

#include <string_view>

// The console on the standard handles (a POSIX terminal, a Windows console,
// or pipes) and the signals or console events that end, suspend or resize
// the shell; posix/ and windows/ each realise it. The state is process-wide
// because the signal handlers must reach it. Without a terminal or console
// the modes are no-ops and only the signal handling applies.
namespace os {

// Notes the mode found, installs the handlers that put it back on every
// way out, and sets the shell's own mode.
void TakeTerminal();

// The shell's mode: no line input or echo by the system, no flow control.
// Outside line input the interrupt and suspend keys stay signals (console
// events); during line input every key arrives as input.
void EnterShellMode(bool lineInput);
// Back to the mode found at start.
void LeaveShellMode();

// While a child program runs: the interrupt and quit keys are the child's
// business, and a suspend stops the shell along with it.
void SetChildSignals();
// After a child: takes back what a child may have taken (the terminal's
// foreground on POSIX).
void ReclaimForeground();

// Columns of the console, 80 when output goes elsewhere.
int TerminalWidth();
// Rows of the console's window, 0 when output goes elsewhere.
int TerminalRows();
// Whether the console takes UTF-8 rather than code page 437 bytes.
bool ConsoleIsUtf8();
// Whether host names are UTF-8 when the console is (or is not): on POSIX
// they are bytes the console's locale spells, on Windows always UTF-8.
bool HostNamesAreUtf8(bool consoleUtf8);

// All bytes to standard output, waiting while it is full; false when it
// cannot take them.
bool WriteOut(std::string_view bytes);
// One input byte, so that nothing typed ahead is taken from a child that
// shares the input: 0..255, -1 when timeoutMs (>= 0) passed first, or
// kInputEnded when the input is gone (its end, a hung-up terminal, a
// closed console): asked again, it would only say so again.
inline constexpr int kInputEnded = -2;
int ReadInputByte(int timeoutMs);
void SleepMs(unsigned milliseconds);

// Between these two the signals or console events that end the shell
// wait, so that a file being put back whole is not left half written.
void HoldEnding();
void ReleaseEnding();

// Leaves the shell's mode, writes the message (if any) to stderr and ends
// the process at once.
[[noreturn]] void EndShell(int code, std::string_view message);

// Ctrl-C, typed at a prompt or sent by the terminal at any other moment:
// the shell ends with 255 and one line on stderr, on a line of its own.
// Safe in a signal handler.
[[noreturn]] void EndOnInterrupt();
// Whether the console's last output left the cursor at the start of a row.
void NoteCursorAtLineStart(bool atStart);

}  // namespace os
