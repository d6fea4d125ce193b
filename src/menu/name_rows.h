#pragma once

#include "dos/dos.h"
#include "sources/qc_file_table.h"

// The table's names in the menu's fields: right-aligned in ten columns,
// eight to a row of 80; a longer name (a path below the patch directory)
// takes as many fields as it needs with two blanks in front, on one row
// when it fits one. Rows come from the console's wrap at the right edge.

// The number after the last name the table holds (1 when it holds none).
int TableEnd(const QcFileTable& table);

// How many of the names from first on fit in rows screen rows of the
// given width, the line end after them included; stops counting at to.
int NamesInRows(const QcFileTable& table, int first, int to, int rows, int columns);

// Names first to to - 1, then the line end that closes their last row.
void WriteNameRows(DosServices& dos, const QcFileTable& table, int first, int to);

// Every name of the table, a screenful at a time with a wait for Enter
// between, under the menu's heading.
void PageAllNames(DosServices& dos, const QcFileTable& table);
