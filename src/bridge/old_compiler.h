#pragma once

#include <string_view>

// Does the compiler's output hold one of the messages that Debian's fteqcc
// 3343 gives for what a current fteqcc takes: a failed compile with one of
// them is most likely the old compiler's, not the code's.
bool SaysOldCompilerRefusal(std::string_view output);
