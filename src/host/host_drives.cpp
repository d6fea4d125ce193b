#include "host/host_drives.h"

#include "dos/text.h"
#include "host/host_path_text.h"
#include "host/os_files.h"

namespace {

// Does host path lie at or below root? Then the rest, "" or "/a/b". Every
// path lies below the POSIX root (""), which as a path is "/".
std::optional<std::string> Below(const std::string& root, const std::string& path) {
  if (root.empty()) return path == "/" ? std::string() : path;
  if (path.compare(0, root.size(), root) != 0) return std::nullopt;
  if (path.size() == root.size()) return std::string();
  // A match must end at a whole component: root "/games" holds "/games/id1", with the rest "/id1",
  // but not "/games2".
  if (path[root.size()] != '/') return std::nullopt;
  return path.substr(root.size());
}

bool IsDirectory(const std::string& hostPath) {
  os::EntryInfo info;
  return os::StatEntry(hostPath, std::string_view(), info) && info.kind == os::EntryKind::kDirectory;
}

}  // namespace

// A letter given twice keeps its last directory. After a failure the entries before the bad one
// are already mapped, so the table is of use only when this returns true.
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
    // With "C=/a;D=/b" the cut is at 4 and "D=/b" remains. The last item has no semicolon; npos +
    // 1 would wrap to 0, remove nothing and loop for ever.
    rest.remove_prefix(cut == std::string_view::npos ? rest.size() : cut + 1);
    if (item.empty()) continue;
    // The shortest entry is three characters, such as "C=/". The letter test also keeps the index
    // into drives_ below within 0 to 25.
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
    // Strictly longer, so of two letters over the same root the first wins. With C over "/" and Q
    // over "/games", "/games/id1" goes to Q with the rest "/id1".
    if (below && (best < 0 || drives_[i].root.size() > drives_[best].root.size())) {
      best = i;
      rest = *below;
    }
  }
  return best;
}

bool HostDrives::StartAt(const std::string& hostCwd, std::string& error) {
  // Roots were resolved by the same call in Configure, so the two can be compared as text.
  auto cwd = os::RealDirectory(hostCwd);
  std::string rest;
  int best = cwd ? DriveHolding(HostDirectory(*cwd), rest) : -1;
  if (best < 0) {
    error = "TALMEX_DRIVES: the working directory " + os::NativePath(hostCwd) + " lies on no drive";
    return false;
  }
  current_ = static_cast<char>('A' + best);
  drives_[best].current = rest;
  return true;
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
  std::string below;
  if (!DosDirBelow(walk.drive, walk.hostParts, below)) return kDosPathNotFound;
  directory = below;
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
    if (!IsDirectory(walk.hostDir)) return kDosPathNotFound;
    // A current directory DOS cannot name whole is refused.
    std::string below;
    if (!DosDirBelow(drive, walk.hostParts, below)) return kDosPathNotFound;
    d.current.clear();
    for (const auto& p : walk.hostParts) d.current += "/" + p;
  }
  // The host working directory follows, so that children start there.
  Drive& now = drives_[current_ - 'A'];
  std::string host = HostDirectory(now.root + now.current);
  if (DosStatus status = os::ChangeWorkingDirectory(host)) return status;
  directories_.Keep(host);
  return kDosOk;
}

