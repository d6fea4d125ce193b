#pragma once

#include <string>

#include "bridge/compiler_messages.h"

// After a compile whose messages or failure the user must read, on a
// terminal: the summary stays, E opens the next message's file at its line
// (only where editable: an old compiler's refusal names valid code), V shows
// all the output in a pager, and Enter (or the end of the input) goes
// back. Ends early on a signal; the line is ended for the shell then.
void WaitForKeys(const std::string& me, const CompilerMessages& messages, bool editable, const std::string& summary,
                 const std::string& output);

// The whole output in PAGER, else the host's usual pager, from a file of
// that name (QCCDOS.LOG, QUAKE.LOG) in a directory of its own that goes
// again after; one line when no pager can start.
void ViewOutput(const std::string& me, const std::string& output, const std::string& name = "QCCDOS.LOG");
