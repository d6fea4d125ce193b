#include "sources/compile_options.h"

#include "dos/failure_locations.h"
#include "dos/text.h"

ShellString OptionsFileOf(const ShellString& listName) {
  std::string_view name = listName.View();
  std::size_t dot = name.rfind('.');
  std::size_t folder = name.find_last_of("\\/");
  if (dot != std::string_view::npos && (folder == std::string_view::npos || dot > folder)) name = name.substr(0, dot);
  return ShellString(name) + ".OPT";
}

bool ReadCompileOptions(DosServices& dos, const ShellString& listName, ShellString& options) {
  options.Clear();
  FileEntry entry;
  ShellString file = OptionsFileOf(listName);
  // Only an ordinary file: a directory of that name holds no options.
  if (dos.FindFirst(file, kAttrArchive, entry) != kDosOk) return true;
  // One that is there and cannot be read ends the run as the list would.
  TextFile text;
  Check(dos, dos.OpenText(text, file, TextMode::kRead), kOptionsOpen);
  bool end = false;
  Check(dos, dos.AtEnd(text, end), kOptionsRead);
  if (!end) Check(dos, dos.ReadLine(text, options), kOptionsRead);
  Check(dos, dos.CloseText(text), kOptionsClose);
  if (options.Length() < ShellString::kCapacity) return true;
  options.Clear();
  return false;
}
