#pragma once

#include <string_view>

#include "common/dos.h"

// Shown in the banner and the farewell.
inline constexpr std::string_view kVersion = "0.8 Beta";

// The program's entry: banner, start-up, menu, farewell; never returns.
[[noreturn]] void RunShell(DosServices& dos);
void ShowFarewell(DosServices& dos);
