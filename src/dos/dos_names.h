#pragma once

#include <string_view>

#include "dos/dos.h"
#include "dos/shell_string.h"

// Full upper-case name with drive letter, built against the current
// directory of its drive; "." and ".." are folded, never removing the drive.
ShellString ExpandName(DosServices& dos, const ShellString& name);

// The full name as ExpandName gives it, false where the name and the
// current directory in front of it pass the 255 characters a full name
// holds (dots not yet folded): a cut name names another file.
bool ExpandWhole(DosServices& dos, const ShellString& name, ShellString& full);

// The message for a name refused so, on a line of its own.
void SayTooLong(DosServices& dos, std::string_view what);

// Drive, colon, backslash and the current directory: C:\QUAKE, or C:\.
ShellString GetCurrentDir(DosServices& dos);

// An existing file, hidden and system files included, that is neither a
// directory nor a volume label.
bool IsPlainFile(DosServices& dos, const ShellString& candidate);

// The name as it stands, then each ";"-separated element joined with it;
// the first candidate that is an existing file, as built, or "". One
// longer than most is passed over, never cut: the first such that exists
// goes to passed.
ShellString SearchDirList(DosServices& dos, const ShellString& name, const ShellString& list,
                          std::size_t most = ShellString::kCapacity, ShellString* passed = nullptr);
