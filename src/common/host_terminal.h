#pragma once

#include <string_view>

// The terminal on standard input and the signals that end, suspend or
// resize the shell. The state is process-wide because the signal handlers
// must reach it. Without a terminal on standard input the modes are no-ops
// and only the signal handling applies.

// Notes the mode found, installs the handlers that put it back on every
// way out, and sets the shell's own mode.
void TakeTerminal();

// The shell's mode: no canonical input, no echo, no flow control. Outside
// line input the interrupt and suspend keys stay signals; during line
// input every key arrives as a byte. Installs the shell's signal handling.
void EnterShellMode(bool lineInput);
// Back to the mode found at start.
void LeaveShellMode();

// While a child program runs: the interrupt and quit keys are the child's
// business, and a suspend stops the shell along with it.
void SetChildSignals();
// After a child: a child that made itself the terminal's foreground and
// ended without handing it back (a job-control shell that was killed) would
// leave the shell unable to read or set its terminal. The shell takes the
// foreground back when it had it as the child started.
void ReclaimForeground();

// Columns of the terminal on standard output, 80 when it is no terminal.
int TerminalWidth();

// Leaves the shell's mode, writes the message (if any) to stderr and ends
// the process at once.
[[noreturn]] void EndShell(int code, std::string_view message);

// Ctrl-C, typed at a prompt or sent by the terminal at any other moment:
// the shell ends with 255 and one line on stderr, on a line of its own.
// Safe in a signal handler.
[[noreturn]] void EndOnInterrupt();
// Whether the console's last output left the cursor at the start of a row.
void NoteCursorAtLineStart(bool atStart);
