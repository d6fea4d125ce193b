#pragma once

#include <string>
#include <string_view>

// The bridge's own lines on the error stream, each broken between words at
// the console's 80 columns as the shell breaks its own where they go to the
// screen.
void SayLine(std::string_view line);
// On a terminal, "Press Enter to return..." and the wait for it, so that
// what was said stays on the screen; nothing without one.
void WaitForEnter();
// A line that the prompt for Enter follows on a terminal; the line alone
// without one.
void SayAndWait(std::string_view line);
