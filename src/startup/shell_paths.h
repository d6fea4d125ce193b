#pragma once

#include "dos/shell_string.h"

// The five strings the start-up settles and hands to the menu.
struct ShellPaths {
  ShellString QuakeDir;
  ShellString PatchDir;
  ShellString CompilerPath;
  ShellString EditorPath;
  ShellString HomeDir;
};
