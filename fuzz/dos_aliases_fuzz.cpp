// DOS names for host names: the input is a set of host names separated by
// "/" (sorted and without repeats, as a directory holds them). Every DOS
// name is a valid 8.3 name and unique; a name whose upper-case form is valid
// keeps it unless another name has the same one (or it has the shape of a
// derived alias); and without any one of the names, no DOS name comes to
// name another of them. The names are then made as
// files in a scratch directory: every DOS name must find its own file
// through the host drives, shown by its long name where that is shown
// (no twin in case, a long name a DOS path can carry), the shown name
// must find it too, and a wildcard search must list each once.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "dos/dos_alias_tables.h"
#include "host/host_directory.h"
#include "host/host_drives.h"
#include "dos/long_names.h"
#include "fuzz_support.h"

namespace {

constexpr std::size_t kMostNames = 24;

std::string root;
std::unique_ptr<HostDrives> drives;

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 0x20);
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  root = fuzz::ScratchDir("alias");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::set<std::string> unique;
  for (std::size_t start = 0; start <= input.size();) {
    std::size_t cut = input.find('/', start);
    if (cut == std::string_view::npos) cut = input.size();
    std::string name(input.substr(start, cut - start));
    // What a host directory can hold.
    if (!name.empty() && name != "." && name != ".." && name.size() <= 255 && name.find('\0') == std::string::npos) {
      unique.insert(name);
    }
    start = cut + 1;
  }
  std::vector<std::string> names(unique.begin(), unique.end());
  if (names.size() > kMostNames) names.resize(kMostNames);
  std::string shown = fuzz::Shown(input);

  std::vector<FixedString<12>> dos = MakeDosNames(names);
  FUZZ_CHECK(dos.size() == names.size(), shown);
  std::set<std::string> seen;
  std::multiset<std::string> plains;
  for (const std::string& name : names) plains.insert(std::string(PlainFormOf(name).View()));
  for (std::size_t i = 0; i < names.size(); i++) {
    std::string d(dos[i].View());
    FUZZ_CHECK(IsValidDosName(d), "\"" + fuzz::Shown(d) + "\" for \"" + fuzz::Shown(names[i]) + "\" in " + shown);
    FUZZ_CHECK(seen.insert(d).second, "\"" + d + "\" given twice in " + shown);
    std::string upper = Upper(names[i]);
    if (names[i].size() <= 12 && IsValidDosName(upper) && plains.count(upper) == 1 && DerivedKeyOfText(upper) == 0) {
      FUZZ_CHECK(d == upper, "\"" + fuzz::Shown(names[i]) + "\" became " + d + " in " + shown);
    }
  }
  FUZZ_CHECK(MakeDosNames(names) == dos, "not stable for " + shown);
  for (std::size_t gone = 0; gone < names.size(); gone++) {
    std::vector<std::string> fewer = names;
    fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(gone));
    std::vector<FixedString<12>> now = MakeDosNames(fewer);
    for (std::size_t i = 0; i < fewer.size(); i++) {
      std::size_t was = i < gone ? i : i + 1;
      for (std::size_t j = 0; j < fewer.size(); j++) {
        FUZZ_CHECK(j == i || !(now[j] == dos[was]), std::string(dos[was].View()) + " moved from \"" +
                                                         fuzz::Shown(names[was]) + "\" without \"" +
                                                         fuzz::Shown(names[gone]) + "\" in " + shown);
      }
    }
  }

  // The same names as files, found through the drives by their DOS names,
  // in a run of their own: within one run a name shown for a host name
  // that a later input replaced would still be reported for it.
  drives = std::make_unique<HostDrives>();
  std::string error;
  if (!drives->Configure(("C=" + root).c_str(), error) || !drives->StartAt(root, error)) fuzz::Fail(error);
  std::string dir = root + "/names";
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  fuzz::MakeDir(dir);
  for (const std::string& name : names) fuzz::WriteFile(dir + "/" + name, "");
  // The drives are not told the host's names are UTF-8.
  auto shownOf = [&](std::size_t i) {
    bool twin = false;
    for (std::size_t j = 0; j < names.size(); j++) twin |= j != i && SameWithoutCase(names[j], names[i]);
    ShellString text;
    if (PlainFormOf(names[i]).form != kUpperForm && !twin && LongNameShown(names[i], false, &text)) {
      return std::string(text.View());
    }
    return std::string(dos[i].View());
  };
  // The listing sorts by host bytes as MakeDosNames expects.
  std::multiset<std::string> expected;
  for (std::size_t i = 0; i < names.size(); i++) {
    std::string name = shownOf(i);
    expected.insert(name);
    for (const std::string& typed : {std::string(dos[i].View()), name}) {
      FileEntry entry;
      std::string pattern = "C:\\NAMES\\" + typed;
      FUZZ_CHECK(drives->FindFirst(pattern, kAttrHidden | kAttrSystem, entry) == kDosOk && entry.Name == name,
                 pattern + " does not find \"" + fuzz::Shown(names[i]) + "\" in " + shown);
    }
  }
  std::multiset<std::string> listed;
  FileEntry entry;
  for (DosStatus status = drives->FindFirst("C:\\NAMES\\*.*", kAttrHidden | kAttrSystem | kAttrDirectory, entry);
       status == kDosOk && listed.size() <= names.size() + 2; status = drives->FindNext(entry)) {
    listed.insert(std::string(entry.Name.View()));
  }
  expected.insert(".");
  expected.insert("..");
  FUZZ_CHECK(listed == expected, "*.* does not list each name once in " + shown);
  return 0;
}
