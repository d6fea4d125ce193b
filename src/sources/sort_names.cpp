#include "sources/sort_names.h"

#include <algorithm>

#include "dos/text.h"

// Entries that compare equal are equal byte for byte, so the order among
// them is no matter; a thousand names are sorted in n log n.
void SortNames(QcFileTable& table, std::int16_t count) {
  if (count > QcFileTable::kEntries) count = QcFileTable::kEntries;
  if (count < 2) return;
  std::sort(&table[1], &table[1] + count,
            [](const ShellString& a, const ShellString& b) { return CompareText(a.View(), b.View()) < 0; });
}
