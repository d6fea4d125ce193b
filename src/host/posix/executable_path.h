#pragma once

#include <string>

// The file that runs, for os::InstalledBridgesDir, found in one of two ways
// that the build chooses: Linux's /proc/self/exe, or on any POSIX host the
// name it was started by (os::NoteInvocation) looked up as the exec that
// started it did.
namespace os {

// Its canonical path, links followed; "" when it is not known.
std::string ExecutablePath();

}  // namespace os
