#pragma once

#include <cstdint>

#include "dos/shell_string.h"

// The name the status line gives the compiler's output: that of its file,
// PROGS.DAT where the list names no other.
ShellString OutputFileName(const ShellString& output);

// A directory entry's time as the status line writes it: 8-05-1980 at 09:07.
ShellString StampText(std::uint32_t time);
