#pragma once

#include "sources/qc_file_table.h"

// How the menu shows a table entry: a file in the patch directory by its
// name; one below it (MONSTERS\OGRE) by its own name (OGRE) where no other
// file of the table has that name, else by its path.
ShellString ShownName(const QcFileTable& table, int number);
