#include "sources/listed_output.h"

#include "sources/scan_source_list.h"

ShellString ListedOutput(DosServices& dos, const ShellString& patchDir) {
  QcFileTable table;
  ScanSourceList(dos, table, patchDir);
  return table.Output;
}
