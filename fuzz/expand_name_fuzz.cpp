// ExpandName on random names through the host services of a scratch tree
// with two drives. Byte 0 picks the current directory (deep ones included,
// so that the cut at 255 characters comes into play); the rest is the name.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "dos/dos_names.h"
#include "host/host_dos.h"
#include "fuzz_support.h"

namespace {

// Made once at start-up and kept for all inputs, so a run must set its current directory before it
// expands anything.
std::unique_ptr<HostDos> dos;

// Each entry must exist in the tree that LLVMFuzzerInitialize builds, since a failed ChangeDir
// ends the run. The last one is 74 characters long, so a relative name of more than 180 characters
// behind it passes 255.
const char* const kCurrentDirs[] = {
    "C:\\",
    "C:\\QUAKE\\MYMOD",
    "C:\\LONGDI~1\\SUB",
    "D:\\",
    "D:\\TOOLS",
    "C:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE\\FFFFFFFF\\GGGGGGGG\\HHHHHHHH",
};

bool IsLower(char c) { return c >= 'a' && c <= 'z'; }

// Only an ASCII letter before the colon counts: "c:x" has a drive, "1:x" has none and is treated
// as a plain name.
bool HasDrive(std::string_view n) {
  return n.size() >= 2 && n[1] == ':' && ((n[0] >= 'A' && n[0] <= 'Z') || IsLower(n[0]));
}

char UpperDrive(char c) { return IsLower(c) ? static_cast<char>(c - 0x20) : c; }

// Holds for every result, whatever the name was: drive letter, colon and backslash in front, no
// lower case, no "." or ".." left over.
void CheckExpanded(const ShellString& name, const ShellString& full, const std::string& shown) {
  std::string_view r = full.View();
  std::string what = "\"" + fuzz::Shown(r) + "\" for " + shown;
  FUZZ_CHECK(r.size() >= 3 && r[0] >= 'A' && r[0] <= 'Z' && r[1] == ':' && r[2] == '\\', what);
  for (char c : r) FUZZ_CHECK(!IsLower(c), "lower case in " + what);
  // Starts behind "C:\". For the bare root the loop runs once with an empty part, and a backslash
  // at the end gives an empty last part; both are accepted.
  for (std::size_t start = 3; start <= r.size();) {
    std::size_t cut = r.find('\\', start);
    if (cut == std::string_view::npos) cut = r.size();
    std::string_view part = r.substr(start, cut - start);
    FUZZ_CHECK(part != "." && part != "..", "dot component in " + what);
    start = cut + 1;
  }
  std::string_view n = name.View();
  char drive = HasDrive(n) ? UpperDrive(n[0]) : dos->CurrentDrive();
  FUZZ_CHECK(r[0] == drive, "wrong drive in " + what);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string c = fuzz::ScratchDir("expand-c");
  std::string d = fuzz::ScratchDir("expand-d");
  for (const char* dir : {"/quake", "/quake/mymod", "/Long Directory Name", "/Long Directory Name/sub"}) {
    fuzz::MakeDir(c + dir);
  }
  std::string deep = c;
  // MakeDir makes one level at a time, so the path grows from the top down.
  for (const char* level : {"aaaaaaaa", "bbbbbbbb", "cccccccc", "dddddddd", "eeeeeeee", "ffffffff", "gggggggg", "hhhhhhhh"}) {
    deep += std::string("/") + level;
    fuzz::MakeDir(deep);
  }
  fuzz::MakeDir(d + "/tools");
  setenv("TALMEX_DRIVES", ("C=" + c + ";D=" + d).c_str(), 1);
  if (chdir(c.c_str()) != 0) fuzz::Fail("chdir to the scratch drive", c);
  // Static, so the argument pointers stay valid as long as the HostDos that receives them.
  static char name[] = "talmex";
  static char* argv[] = {name, nullptr};
  dos = std::make_unique<HostDos>(1, argv);
  // Drive D: keeps a directory of its own while C: is current.
  if (dos->ChangeDir("D:\\TOOLS") != kDosOk || dos->ChangeDir("C:") != kDosOk) fuzz::Fail("set up drive D:");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const char* current = kCurrentDirs[data[0] % (sizeof kCurrentDirs / sizeof kCurrentDirs[0])];
  if (dos->ChangeDir(current) != kDosOk) fuzz::Fail("ChangeDir", current);
  ShellString name = std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string shown = "\"" + fuzz::Shown(name.View()) + "\" in " + current;

  ShellString full = ExpandName(*dos, name);
  CheckExpanded(name, full, shown);
  // A full name expands to itself.
  FUZZ_CHECK(ExpandName(*dos, full) == full, "\"" + fuzz::Shown(full.View()) + "\" expands again, for " + shown);

  // A name without a path stands for the current directory joined with it,
  // as long as nothing is cut.
  std::string_view n = name.View();
  bool withDrive = HasDrive(n);
  std::string_view rest = withDrive ? n.substr(2) : n;
  // A leading backslash starts at the root, so the current directory plays no part and there is
  // nothing to join.
  if (!rest.empty() && rest[0] == '\\') return 0;
  ShellString base;
  if (withDrive) {
    ShellString directory;
    // The drive letter keeps its case here, so "d:x" also tests that the joined form is raised to
    // upper case. Without a directory from the drive, the base stays at its root.
    base.Append(n.substr(0, 2));
    base.Append('\\');
    if (dos->CurrentDirOfDrive(UpperDrive(n[0]), directory) == kDosOk) base.Append(directory.View());
  } else {
    base = GetCurrentDir(*dos);
  }
  // A root already ends in a backslash: "C:\" stays as it is, while "C:\QUAKE\MYMOD" gets one
  // before the name.
  if (base.Last() != '\\') base.Append('\\');
  // Near the capacity the joined text could itself be cut, and the two results would then differ
  // for no fault of ExpandName.
  if (base.Length() + rest.size() + 2 < ShellString::kCapacity) {
    ShellString joined = base + rest;
    FUZZ_CHECK(ExpandName(*dos, joined) == full, "\"" + fuzz::Shown(joined.View()) + "\" gives not \"" +
                                                     fuzz::Shown(full.View()) + "\", for " + shown);
  }
  return 0;
}
