#include <utility>

#include "dos/text.h"
#include "sources/sort_names.h"

// Selection sort; of equal smallest entries the first is taken.
void SortNames(QcFileTable& table, std::int16_t count) {
  if (count > QcFileTable::kEntries) count = QcFileTable::kEntries;
  for (int i = 1; i < count; i++) {
    int candidate = i;
    for (int j = i; j <= count; j++) {
      if (CompareText(table[j], table[candidate]) < 0) candidate = j;
    }
    if (candidate != i) std::swap(table[i], table[candidate]);
  }
}
