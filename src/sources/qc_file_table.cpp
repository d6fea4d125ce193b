#include "sources/qc_file_table.h"

#include "dos/text.h"

namespace {
bool HasExtension(const ShellString& path) { return LastPathPart(path).View().find('.') != std::string_view::npos; }
}  // namespace

void QcFileTable::CopyFrom(const QcFileTable& other) {
  Output = other.Output;
  for (int i = 1; i <= other.made_; i++) {
    (*this)[i] = other[i];
    if (other[i] == kTableEnd) return;
  }
}

const ShellString& QcFileTable::operator[](int number) const {
  static const ShellString kNeverWritten{};
  return number <= made_ ? Entries()[number - 1] : kNeverWritten;
}

ShellString EntryOfFile(const ShellString& file) {
  std::string_view name = file.View();
  if (name.size() > 3 && UpperText(name.substr(name.size() - 3)) == ".QC") {
    ShellString entry = file;
    entry.Truncate(name.size() - 3);
    // A QC file of a name with a dot of its own would read as another file's.
    if (!HasExtension(entry)) return entry;
  }
  if (HasExtension(file) || file.Length() == ShellString::kCapacity) return file;
  return file + ".";
}

bool IsQcEntry(const ShellString& entry) { return !HasExtension(entry); }

ShellString FileOfEntry(const ShellString& entry) {
  if (IsQcEntry(entry)) return entry + ".qc";
  ShellString file = entry;
  if (file.Last() == '.') file.Truncate(file.Length() - 1);
  return file;
}
