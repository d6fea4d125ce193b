#include "menu/shown_names.h"

#include "dos/text.h"

ShellString ShownName(const QcFileTable& table, int number) {
  const ShellString& entry = table[number];
  ShellString own = LastPathPart(entry);
  if (own.Length() == entry.Length()) return entry;
  // The same file named twice still has one name.
  for (int i = 1; i <= QcFileTable::kEntries && !(table[i] == kTableEnd); i++) {
    if (!(table[i] == entry) && LastPathPart(table[i]) == own) return entry;
  }
  return own;
}
