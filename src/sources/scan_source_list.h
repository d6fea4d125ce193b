#pragma once

#include <cstdint>

#include "dos/dos.h"
#include "sources/qc_file_table.h"

void ScanSourceList(DosServices& dos, QcFileTable& table, ShellString PatchDir);
