#include "dos/dos_names.h"

#include "dos/text.h"
#include "dos/wrapped_lines.h"

namespace {

// ExpandName's work; whole tells whether the name and the current
// directory in front of it, before the folding, fit with the drive.
ShellString Expand(DosServices& dos, const ShellString& name, bool& whole) {
  std::string_view rest = name.View();
  char drive = dos.CurrentDrive();
  if (StartsWithDrive(rest)) {
    drive = UpperChar(rest[0]);
    rest.remove_prefix(2);
  }
  ShellString path;
  std::size_t unfolded = rest.size();
  if (rest.empty() || rest[0] != '\\') {
    ShellString current;
    if (dos.CurrentDirOfDrive(drive, current) != kDosOk) current.Clear();
    path = "\\" + current;
    if (!current.Empty()) path.Append('\\');
    unfolded += path.Length();
  }
  whole = unfolded + 2 <= ShellString::kCapacity;
  path.Append(rest);
  path = UpperText(path);
  // Room for the drive and colon: a cut made after the folding could leave
  // a "." or ".." behind.
  path.Truncate(ShellString::kCapacity - 2);

  // path begins with a backslash; fold its components.
  std::string_view parts[128];
  std::size_t count = 0;
  std::string_view text = path.View().substr(1);
  while (true) {
    std::size_t cut = text.find('\\');
    std::string_view part = text.substr(0, cut);
    if (part == "..") {
      if (count > 0) count--;
    } else if (part != "." && count < 128) {
      parts[count++] = part;
    }
    if (cut == std::string_view::npos) break;
    text.remove_prefix(cut + 1);
  }
  ShellString result;
  result.Append(drive);
  result.Append(':');
  for (std::size_t i = 0; i < count; i++) {
    result.Append('\\');
    result.Append(parts[i]);
  }
  if (result.Last() == ':') result.Append('\\');
  return result;
}

}  // namespace

ShellString ExpandName(DosServices& dos, const ShellString& name) {
  bool whole;
  return Expand(dos, name, whole);
}

bool ExpandWhole(DosServices& dos, const ShellString& name, ShellString& full) {
  bool whole;
  ShellString expanded = Expand(dos, name, whole);
  if (whole) full = expanded;
  return whole;
}

void SayTooLong(DosServices& dos, std::string_view what) {
  WriteWrapped(dos, what, ": longer than the 255 characters of a DOS path.");
}

ShellString GetCurrentDir(DosServices& dos) {
  ShellString directory;
  char drive = dos.CurrentDrive();
  if (dos.CurrentDirOfDrive(drive, directory) != kDosOk) directory.Clear();
  ShellString result;
  result.Append(drive);
  result.Append(":\\");
  result.Append(directory.View());
  return result;
}

bool IsPlainFile(DosServices& dos, const ShellString& candidate) {
  FileEntry entry;
  if (dos.FindFirst(candidate, kAttrHidden | kAttrSystem, entry) != kDosOk) return false;
  return (entry.Attr & (kAttrDirectory | kAttrVolume)) == 0;
}

ShellString SearchDirList(DosServices& dos, const ShellString& name, const ShellString& list, std::size_t most,
                          ShellString* passed) {
  auto counts = [&](const ShellString& candidate) {
    if (!IsPlainFile(dos, candidate)) return false;
    if (candidate.Length() <= most) return true;
    if (passed && passed->Empty()) *passed = candidate;
    return false;
  };
  if (counts(name)) return name;
  std::string_view rest = list.View();
  while (!rest.empty()) {
    std::size_t cut = rest.find(';');
    std::string_view element = rest.substr(0, cut);
    rest.remove_prefix(cut == std::string_view::npos ? rest.size() : cut + 1);
    bool joined = !element.empty() && (element.back() == '\\' || element.back() == ':');
    // Cut, the candidate would be another file.
    if (element.size() + !joined + name.Length() > ShellString::kCapacity) continue;
    ShellString candidate = element;
    if (!joined) candidate.Append('\\');
    candidate.Append(name.View());
    if (counts(candidate)) return candidate;
  }
  return ShellString();
}
