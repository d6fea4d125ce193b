#pragma once

#include "dos/shell_string.h"

// The strings the start-up settles and hands to the menu.
struct ShellPaths {
  ShellString QuakeDir;
  ShellString PatchDir;
  // The patch's source list in PatchDir: PROGS.SRC, or the list of another
  // name a patch was chosen by (TC\MENU.SRC).
  ShellString ListName = "PROGS.SRC";
  ShellString CompilerPath;
  ShellString EditorPath;
  ShellString HomeDir;
};
