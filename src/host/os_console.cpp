#include "host/os_console.h"

#include <csignal>

// The part of the console that every host shares, on the calls each host
// realises (WriteOut, EndShell).
namespace os {

namespace {

constexpr std::string_view kInterrupted = "talmex: interrupted\n";

// Read by a signal handler (POSIX) or the console event thread (Windows).
volatile std::sig_atomic_t cursorAtLineStart = 1;

}  // namespace

void EndOnInterrupt() {
  // The screen's row is ended first, so that the line does not stand behind a prompt.
  if (!cursorAtLineStart) WriteOut("\r\n");
  EndShell(255, kInterrupted);
}

void NoteCursorAtLineStart(bool atStart) { cursorAtLineStart = atStart; }

}  // namespace os
