#pragma once

#include <cstdint>

#include "sources/qc_file_table.h"

// Sorts entries 1 to count of the table by their names.
void SortNames(QcFileTable& table, std::int16_t count);
