#include "host/host_drives.h"

#include <algorithm>
#include <vector>

#include "dos/cp437.h"
#include "dos/dos_aliases.h"
#include "dos/dos_pattern.h"
#include "dos/text.h"
#include "host/os_files.h"

namespace {

constexpr std::size_t kDosNameLimit = 79;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::vector<std::string_view> SplitComponents(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= path.size(); i++) {
    if (i == path.size() || IsSeparator(path[i])) {
      if (i > start) parts.push_back(path.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

std::string JoinHost(const std::string& root, const std::vector<std::string>& parts) {
  std::string path = root;
  for (const auto& p : parts) path += "/" + p;
  return path.empty() ? "/" : path;
}

// Does host path lie at or below root? Then the rest, "" or "/a/b".
std::optional<std::string> Below(const std::string& root, const std::string& path) {
  if (root.empty()) return path == "/" ? std::string() : path;
  if (path.compare(0, root.size(), root) != 0) return std::nullopt;
  if (path.size() == root.size()) return std::string();
  if (path[root.size()] != '/') return std::nullopt;
  return path.substr(root.size());
}

std::uint32_t DosStamp(const os::LocalTime& local) {
  if (local.year < 1980) return (1u << 21) | (1u << 16);  // 1980-01-01 00:00
  if (local.year > 2107) return (127u << 25) | (12u << 21) | (31u << 16) | (23u << 11) | (59u << 5) | 29u;
  std::uint32_t date = (static_cast<std::uint32_t>(local.year - 1980) << 9) |
                       (static_cast<std::uint32_t>(local.month) << 5) | static_cast<std::uint32_t>(local.day);
  std::uint32_t time = (static_cast<std::uint32_t>(local.hour) << 11) |
                       (static_cast<std::uint32_t>(local.minute) << 5) | static_cast<std::uint32_t>(local.second / 2);
  return (date << 16) | time;
}

// Fills the entry from the host; false when the entry cannot be seen (a
// dangling link) or the mask leaves it out.
bool Describe(const std::string& hostPath, std::string_view hostName, const FixedString<12>& dosName,
              std::uint8_t mask, FileEntry& entry) {
  os::EntryInfo info;
  if (!os::StatEntry(hostPath, hostName, info)) return false;
  std::uint8_t attr = 0;
  if (info.kind == os::EntryKind::kDirectory) attr |= kAttrDirectory;
  if (info.kind == os::EntryKind::kFile) attr |= kAttrArchive;
  if (info.system) attr |= kAttrSystem;
  if (info.hidden) attr |= kAttrHidden;
  if (info.readOnly) attr |= kAttrReadOnly;
  // Ordinary files always match; directories, hidden and system entries
  // only when the mask asks for them.
  std::uint8_t special = attr & (kAttrDirectory | kAttrHidden | kAttrSystem);
  if ((special & mask) != special) return false;
  entry.Attr = attr;
  entry.Time = DosStamp(info.modified);
  entry.Size = info.size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(info.size);
  entry.Name = dosName;
  return true;
}

bool IsDirectory(const std::string& hostPath) {
  os::EntryInfo info;
  return os::StatEntry(hostPath, std::string_view(), info) && info.kind == os::EntryKind::kDirectory;
}

// "." and ".." folded by the text alone, "/" between components; a
// Windows drive ("C:") is never left.
std::string NormalPath(std::string_view path) {
  std::vector<std::string_view> kept;
  bool absolute = !path.empty() && path[0] == '/';
  for (std::string_view part : SplitComponents(path)) {
    if (part == ".") continue;
    if (part == ".." && !kept.empty() && kept.back() != ".." && kept.back().back() != ':') {
      kept.pop_back();
    } else if (part != ".." || !absolute || !kept.empty()) {
      kept.push_back(part);
    }
  }
  std::string result = absolute ? "/" : "";
  if (path.substr(0, 2) == "//") result = "//";  // a Windows network share
  for (std::size_t i = 0; i < kept.size(); i++) {
    if (i > 0) result += '/';
    result += kept[i];
  }
  return result.empty() ? "." : result;
}

}  // namespace

struct HostDrives::Walk {
  char drive = 0;
  std::vector<std::string> hostParts;  // below the drive's root
  std::string missing;                 // the last component, when only it is missing
};

bool HostDrives::Configure(const char* mapping, std::string& error) {
  for (Drive& d : drives_) d = Drive();
  if (!mapping) {
    for (const auto& [letter, root] : os::DefaultDrives()) {
      drives_[letter - 'A'].mapped = true;
      drives_[letter - 'A'].root = root;
    }
    return true;
  }
  std::string_view rest = mapping;
  while (!rest.empty()) {
    std::size_t cut = rest.find(';');
    std::string_view item = rest.substr(0, cut);
    rest.remove_prefix(cut == std::string_view::npos ? rest.size() : cut + 1);
    if (item.empty()) continue;
    if (item.size() < 3 || !IsLetter(item[0]) || item[1] != '=') {
      error = "TALMEX_DRIVES: malformed entry \"" + std::string(item) + "\" (expected LETTER=HOSTDIR)";
      return false;
    }
    auto root = os::RealDirectory(std::string(item.substr(2)));
    if (!root) {
      error = "TALMEX_DRIVES: no such directory in entry \"" + std::string(item) + "\"";
      return false;
    }
    Drive& d = drives_[UpperChar(item[0]) - 'A'];
    d.mapped = true;
    d.root = *root;
  }
  return true;
}

// Of the drives whose root holds the host path, the one with the longest
// root; -1 when none does. rest is the path below that root.
int HostDrives::DriveHolding(const std::string& path, std::string& rest) const {
  int best = -1;
  for (int i = 0; i < 26; i++) {
    if (!drives_[i].mapped) continue;
    auto below = Below(drives_[i].root, path);
    if (below && (best < 0 || drives_[i].root.size() > drives_[best].root.size())) {
      best = i;
      rest = *below;
    }
  }
  return best;
}

bool HostDrives::StartAt(const std::string& hostCwd, std::string& error) {
  auto cwd = os::RealDirectory(hostCwd);
  std::string rest;
  int best = cwd ? DriveHolding(cwd->empty() ? "/" : *cwd, rest) : -1;
  if (best < 0) {
    error = "TALMEX_DRIVES: the working directory " + os::NativePath(hostCwd) + " lies on no drive";
    return false;
  }
  current_ = static_cast<char>('A' + best);
  drives_[best].current = rest;
  return true;
}

DosStatus HostDrives::WalkTo(std::string_view name, Walk& walk) {
  if (name.size() > kDosNameLimit) return kDosPathNotFound;  // never act on a cut name
  char drive = current_;
  if (StartsWithDrive(name)) {
    drive = UpperChar(name[0]);
    name.remove_prefix(2);
  }
  Drive& d = drives_[drive - 'A'];
  if (!d.mapped) return kDosInvalidDrive;
  walk.drive = drive;
  walk.hostParts.clear();
  walk.missing.clear();
  // The host directory reached so far, grown a component at a time: a walk
  // runs for every search, so it goes over the name in place.
  std::string hostDir;
  hostDir.reserve(d.root.size() + d.current.size() + name.size() + 16);
  hostDir = d.root;
  walk.hostParts.reserve(8);
  if (name.empty() || !IsSeparator(name[0])) {
    // d.current is "" or "/a/b", one slash before each component.
    for (std::size_t at = 0; at < d.current.size();) {
      std::size_t end = d.current.find('/', at + 1);
      if (end == std::string::npos) end = d.current.size();
      walk.hostParts.emplace_back(std::string_view(d.current).substr(at + 1, end - at - 1));
      at = end;
    }
    hostDir += d.current;
  }
  if (hostDir.empty()) hostDir = "/";
  std::size_t next = 0;
  while (true) {
    std::size_t start = next;
    while (start < name.size() && IsSeparator(name[start])) start++;
    if (start == name.size()) break;
    next = start;
    while (next < name.size() && !IsSeparator(name[next])) next++;
    std::string_view part = name.substr(start, next - start);
    if (part == ".") continue;
    if (part == "..") {
      if (walk.hostParts.empty()) return kDosPathNotFound;
      walk.hostParts.pop_back();
      hostDir = JoinHost(d.root, walk.hostParts);
      continue;
    }
    const HostListing* listing = directories_.Get(hostDir);
    if (!listing) return kDosPathNotFound;
    int at = Lookup(*listing, part);
    if (at < 0) {
      if (name.find_first_not_of("\\/", next) != std::string_view::npos) return kDosPathNotFound;
      walk.missing = NewHostName(part);
      return kDosFileNotFound;
    }
    walk.hostParts.emplace_back(listing->HostName(at));
    if (hostDir.back() != '/') hostDir += '/';
    hostDir += walk.hostParts.back();
  }
  return kDosOk;
}

// The host path a walk reached, with the missing last component if any.
std::string HostDrives::WalkedPath(const Walk& walk) const {
  std::string path = JoinHost(drives_[walk.drive - 'A'].root, walk.hostParts);
  if (walk.missing.empty()) return path;
  if (path != "/") path += "/";
  return path + walk.missing;
}

// A name read from a file may be in UTF-8 already; one typed at the console
// is in code page 437 and is tried in UTF-8 too.
int HostDrives::Lookup(const HostListing& listing, std::string_view component) const {
  int at = listing.Find(component);
  if (at >= 0 || !utf8Names_) return at;
  for (char c : component) {
    if (static_cast<unsigned char>(c) >= 0x80) return listing.Find(Cp437NameToUtf8(component));
  }
  return -1;
}

std::string HostDrives::NewHostName(std::string_view component) const {
  return utf8Names_ ? Cp437NameToUtf8(component) : std::string(component);
}

// The DOS names of host components below a drive's root, joined with
// backslashes; a component that is gone shows its host name upper-cased.
ShellString HostDrives::DosPathBelow(char drive, const std::vector<std::string>& hostParts) {
  const std::string& root = drives_[drive - 'A'].root;
  std::vector<std::string> at;
  ShellString path;
  for (const std::string& part : hostParts) {
    const HostListing* listing = directories_.Get(JoinHost(root, at));
    int found = listing ? listing->FindHost(part) : -1;
    if (!at.empty()) path.Append('\\');
    if (found >= 0 && listing->entries[found].form != kNoDosName) {
      path.Append(listing->DosName(found).View());
    } else {
      for (char c : part) path.Append(UpperChar(c));
    }
    at.push_back(part);
  }
  return path;
}

HostDrives::Resolved HostDrives::Resolve(std::string_view dosName) {
  directories_.BeginCall();
  Resolved result;
  Walk walk;
  result.status = WalkTo(dosName, walk);
  if (result.status != kDosOk && result.status != kDosFileNotFound) return result;
  result.hostPath = WalkedPath(walk);
  return result;
}

DosStatus HostDrives::CurrentDirOfDrive(char drive, ShellString& directory) {
  directories_.BeginCall();
  drive = UpperChar(drive);
  if (drive < 'A' || drive > 'Z' || !drives_[drive - 'A'].mapped) return kDosInvalidDrive;
  ShellString dosDrive;
  dosDrive.Append(drive);
  dosDrive.Append(':');
  Walk walk;
  WalkTo(dosDrive.View(), walk);
  directory = DosPathBelow(walk.drive, walk.hostParts);
  return kDosOk;
}

DosStatus HostDrives::ChangeDir(std::string_view path) {
  directories_.BeginCall();
  if (path.empty()) return kDosOk;
  if (path.size() > kDosNameLimit) return kDosPathNotFound;
  char drive = current_;
  std::string_view rest = path;
  if (StartsWithDrive(path)) {
    drive = UpperChar(path[0]);
    if (!drives_[drive - 'A'].mapped) return kDosInvalidDrive;
    current_ = drive;
    rest.remove_prefix(2);
  }
  Drive& d = drives_[drive - 'A'];
  if (!rest.empty()) {
    Walk walk;
    ShellString target;
    target.Append(drive);
    target.Append(':');
    target.Append(rest);
    DosStatus status = WalkTo(target.View(), walk);
    if (status != kDosOk) return status == kDosFileNotFound ? DosStatus{kDosPathNotFound} : status;
    if (!IsDirectory(JoinHost(d.root, walk.hostParts))) return kDosPathNotFound;
    d.current.clear();
    for (const auto& p : walk.hostParts) d.current += "/" + p;
  }
  // The host working directory follows, so that children start there.
  Drive& now = drives_[current_ - 'A'];
  std::string host = now.root + now.current;
  if (DosStatus status = os::ChangeWorkingDirectory(host)) return status;
  directories_.Keep(host.empty() ? "/" : host);
  return kDosOk;
}

DosStatus HostDrives::FindFirst(std::string_view pattern, std::uint8_t mask, FileEntry& entry) {
  directories_.BeginCall();
  if (pattern.size() > kDosNameLimit) return kDosPathNotFound;
  std::size_t cut = pattern.find_last_of("\\/");
  std::string_view directory, last;
  if (cut != std::string_view::npos) {
    directory = pattern.substr(0, cut + 1);
    last = pattern.substr(cut + 1);
  } else if (StartsWithDrive(pattern)) {
    directory = pattern.substr(0, 2);
    last = pattern.substr(2);
  } else {
    last = pattern;
  }
  if (last.empty()) return kDosFileNotFound;

  Walk walk;
  DosStatus status = WalkTo(directory, walk);
  if (status != kDosOk) return status == kDosFileNotFound ? DosStatus{kDosPathNotFound} : status;
  const Drive& d = drives_[walk.drive - 'A'];
  std::string hostDir = JoinHost(d.root, walk.hostParts);
  const HostListing* listing = directories_.Get(hostDir);
  if (!listing) return kDosPathNotFound;
  std::string prefix = hostDir == "/" ? "/" : hostDir + "/";

  if (!HasWildcards(last)) {
    int at = Lookup(*listing, last);
    if (at < 0) return kDosFileNotFound;
    std::string_view hostName = listing->HostName(at);
    FileEntry found = entry;
    if (!Describe(prefix.append(hostName), hostName, listing->DosName(at), mask, found)) {
      return kDosFileNotFound;
    }
    found.search.active = false;
    entry = found;
    return kDosOk;
  }

  FileEntry found = entry;
  SearchState& s = found.search;
  s.directory.Clear();
  s.directory.Append(walk.drive);
  s.directory.Append(":\\");
  s.directory.Append(DosPathBelow(walk.drive, walk.hostParts).View());
  SpreadDosName(last, s.pattern);
  s.mask = mask;
  s.next = walk.hostParts.empty() ? 2 : 0;  // a drive's root has no "." and ".."
  s.active = true;
  s.number = ++lastSearch_ == 0 ? ++lastSearch_ : lastSearch_;
  searches_[s.number % std::size(searches_)] = OpenSearch{s.number, hostDir};
  status = NextMatch(found);
  if (status == kDosOk) entry = found;
  return status == kDosNoMoreFiles ? DosStatus{kDosFileNotFound} : status;
}

DosStatus HostDrives::FindNext(FileEntry& entry) {
  directories_.BeginCall();
  return NextMatch(entry);
}

DosStatus HostDrives::NextMatch(FileEntry& entry) {
  SearchState& s = entry.search;
  if (!s.active) return kDosNoMoreFiles;
  const HostListing* listing = nullptr;
  std::string hostDir;
  const OpenSearch& open = searches_[s.number % std::size(searches_)];
  Walk walk;
  if (s.number != 0 && open.number == s.number) {
    hostDir = open.hostDir;
    listing = directories_.Get(hostDir);
  } else if (WalkTo(s.directory.View(), walk) == kDosOk) {
    hostDir = JoinHost(drives_[walk.drive - 'A'].root, walk.hostParts);
    listing = directories_.Get(hostDir);
  }
  if (!listing) {
    s.active = false;
    return kDosNoMoreFiles;
  }
  std::string prefix = hostDir == "/" ? "/" : hostDir + "/";
  while (s.next < listing->entries.size() + 2) {
    std::uint32_t at = s.next++;
    if (at < 2) {
      FixedString<12> dots = at == 0 ? "." : "..";
      std::string host = at == 0 ? hostDir : prefix + "..";
      if (MatchesSpread(s.pattern, dots.View()) && Describe(host, dots.View(), dots, s.mask, entry)) return kDosOk;
      continue;
    }
    FixedString<12> dosName = listing->DosName(at - 2);
    if (dosName.Empty() || !MatchesSpread(s.pattern, dosName.View())) continue;
    std::string_view hostName = listing->HostName(at - 2);
    if (Describe(std::string(prefix).append(hostName), hostName, dosName, s.mask, entry)) return kDosOk;
  }
  s.active = false;
  return kDosNoMoreFiles;
}

std::optional<std::string> HostDrives::HostWord(std::string_view word) {
  directories_.BeginCall();
  // Options are never file names, not even where a file of that name exists.
  if (word.empty() || word[0] == '-') return std::string(word);
  std::vector<std::string_view> parts = SplitComponents(word);
  bool absolute = IsSeparator(word[0]) || StartsWithDrive(word);
  bool upward = std::find(parts.begin(), parts.end(), "..") != parts.end();
  bool path = absolute || upward || word == "." || word.find_first_of("\\/") != std::string_view::npos;
  Walk walk;
  DosStatus status = WalkTo(word, walk);
  if (status != kDosOk && status != kDosFileNotFound) {
    // A plain name stays in the current directory, whatever it holds.
    if (path) return std::nullopt;
    return NewHostName(word);
  }
  // ".." goes up the DOS path, not the host's: through a linked directory
  // the host's ".." is elsewhere.
  if (absolute || upward) return os::NativePath(WalkedPath(walk));
  // Relative: the word's own components in their host spelling.
  std::size_t next = SplitComponents(drives_[walk.drive - 'A'].current).size();
  std::string result;
  for (std::string_view part : parts) {
    if (!result.empty()) result += "/";
    if (part == ".") {
      result += part;
    } else if (next < walk.hostParts.size()) {
      result += walk.hostParts[next++];
    } else {
      result += walk.missing;
    }
  }
  if (IsSeparator(word.back())) result += "/";
  return os::NativePath(result);
}

std::optional<std::string> HostDrives::DosPathOf(const std::string& hostPath) {
  directories_.BeginCall();
  std::string path = NormalPath(hostPath);
  if (auto real = os::RealDirectory(path)) path = real->empty() ? "/" : *real;
  std::string rest;
  int best = DriveHolding(path, rest);
  if (best < 0) return std::nullopt;
  std::vector<std::string> parts;
  for (std::string_view part : SplitComponents(rest)) parts.emplace_back(part);
  std::string result(1, static_cast<char>('A' + best));
  result += ":\\";
  result += DosPathBelow(static_cast<char>('A' + best), parts).View();
  return result;
}
