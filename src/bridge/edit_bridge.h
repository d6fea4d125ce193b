#pragma once

#include <string>
#include <vector>

// The words an editor takes for one file at a line (+13 file, -g file:13,
// -l 13 file ...) by the editor's program name; the file alone for an
// editor whose form is not known, and for no line (0).
std::vector<std::string> AtLine(const std::string& editorStem, const std::string& file, long line);

// Starts the user's editor (VISUAL, EDITOR, else the host's usual ones) on
// the files; line > 0 opens the one file there. Its exit status, 127 when
// none could start. Within another wait (the compiler bridge's keys) what
// went wrong is said in its line alone, without a wait of its own.
int Edit(const std::string& me, const std::vector<std::string>& files, long line, bool ownWait = true);

// TALMEX_EDIT_LINE, as EDIT.COM takes it from the compiler bridge or a
// user: a line number, else 0. Taken out of the environment, so that the
// editor never sees it.
long TakeEditLine();
