#include "menu/name_rows.h"

#include "dos/console_text.h"
#include "menu/shown_names.h"

namespace {

constexpr std::size_t kField = 10, kFieldsInRow = 8;

// The fields a shown name takes.
std::size_t FieldsOf(const ShellString& name) {
  return name.Length() <= kField - 2 ? 1 : (name.Length() + 2 + kField - 1) / kField;
}

// The place of the layout: fields used on the current row, characters
// written since the first row began.
struct Place {
  std::size_t used = 0;
  long long written = 0;

  // The blanks that fill the row before a name that does not fit on it,
  // and the name's own fields.
  void Add(std::size_t wide, std::size_t& padding) {
    padding = 0;
    if (used > 0 && used + wide > kFieldsInRow) {
      padding = (kFieldsInRow - used) * kField;
      written += static_cast<long long>(padding);
      used = 0;
    }
    written += static_cast<long long>(wide * kField);
    used = (used + wide) % kFieldsInRow;
  }
  // A full row leaves the cursor on the next one, where the line end adds
  // an empty line.
  long long Rows(int columns) const { return written / (columns > 0 ? columns : 80) + 1; }
};

// Right-aligned in the width, the fields going out as many at a time as a
// ShellString holds.
void PutField(DosServices& dos, ShellString& fields, std::string_view text, std::size_t width) {
  if (width > ShellString::kCapacity) width = ShellString::kCapacity;
  if (AppendRight(fields, text, width)) return;
  dos.Write(fields.View());
  fields.Clear();
  AppendRight(fields, text, width);  // a name is a ShellString: it always fits an empty one
}

}  // namespace

int TableEnd(const QcFileTable& table) {
  int i = 1;
  while (i <= QcFileTable::kEntries && !(table[i] == kTableEnd)) i++;
  return i;
}

int NamesInRows(const QcFileTable& table, int first, int to, int rows, int columns) {
  Place place;
  std::size_t padding;
  int i = first;
  for (; i < to; i++) {
    place.Add(FieldsOf(ShownName(table, i)), padding);
    if (place.Rows(columns) > rows) break;
  }
  return i - first;
}

void WriteNameRows(DosServices& dos, const QcFileTable& table, int first, int to) {
  ShellString fields;
  Place place;
  for (int i = first; i < to; i++) {
    ShellString name = ShownName(table, i);
    std::size_t wide = FieldsOf(name), padding;
    place.Add(wide, padding);
    if (padding > 0) PutField(dos, fields, "", padding);
    PutField(dos, fields, name.View(), wide * kField);
  }
  if (!fields.Empty()) dos.Write(fields.View());
  dos.EndLine();
}

void PageAllNames(DosServices& dos, const QcFileTable& table) {
  ScreenSize screen = dos.Screen();
  int end = TableEnd(table);
  dos.ClearScreen();
  WriteLine(dos, "Available .QC Files: ");
  int first = 1;
  while (true) {
    // A screenful: the heading or the last wait's line stays above it, the
    // wait below it.
    int count = screen.rows <= 0 ? end - first : NamesInRows(table, first, end, screen.rows - 2, screen.columns);
    if (count == 0 && first < end) count = 1;  // a name longer than the screen still goes on
    WriteNameRows(dos, table, first, first + count);
    first += count;
    if (first >= end) return;
    dos.Write("Press <ENTER> for more...");
    dos.ReadConsoleLine();
  }
}
