#include "host/host_paths.h"

#include <algorithm>
#include <vector>

#include "dos/text.h"
#include "host/host_path_text.h"
#include "host/os_files.h"
#include "host/os_paths.h"

namespace {

// "." and ".." folded by the text alone, "/" between components; the
// path's root (os::PathRoot) is never left.
std::string NormalPath(std::string_view path) {
  std::string_view root = os::PathRoot(path);
  std::vector<std::string_view> kept;
  for (std::string_view part : SplitComponents(path.substr(root.size()))) {
    if (part == ".") continue;
    if (part == ".." && !kept.empty() && kept.back() != "..") {
      kept.pop_back();
    } else if (part != ".." || root.empty()) {
      kept.push_back(part);
    }
  }
  std::string result(root);
  std::replace(result.begin(), result.end(), '\\', '/');
  for (std::size_t i = 0; i < kept.size(); i++) {
    if (i > 0) result += '/';
    result += kept[i];
  }
  return result.empty() ? "." : result;
}

// Could a DOS search find a program there? Upper-case DOS names make the
// patterns match a host name in any letter case.
bool HoldsPrograms(HostDrives& drives, const std::string& dosDir) {
  std::string prefix = dosDir;
  if (prefix.back() != '\\' && prefix.back() != ':') prefix += '\\';
  for (const char* pattern : {"*.COM", "*.EXE", "*.BAT"}) {
    FileEntry entry;
    if (drives.FindFirst(prefix + pattern, kAttrArchive, entry) == kDosOk) return true;
  }
  return false;
}

}  // namespace

// The DOS names of host components below a drive's root, joined with
// backslashes; a component that is gone shows its host name upper-cased.
std::string HostDrives::DosPathBelow(char drive, const std::vector<std::string>& hostParts) {
  const std::string& root = drives_[drive - 'A'].root;
  std::vector<std::string> at;
  std::string path;
  for (const std::string& part : hostParts) {
    const HostListing* listing = directories_.Get(JoinHost(root, at));
    int found = listing ? listing->FindHost(part) : -1;
    if (!at.empty()) path += '\\';
    ShellString shown = found >= 0 ? listing->ReportedName(found) : ShellString();
    if (!shown.Empty()) {
      path += shown.View();
    } else {
      for (char c : part) path += UpperChar(c);
    }
    at.push_back(part);
  }
  return path;
}

bool HostDrives::DosDirBelow(char drive, const std::vector<std::string>& hostParts, std::string& below) {
  below = DosPathBelow(drive, hostParts);
  return below.size() <= kDosCurrentDirLimit;
}

std::optional<std::string> HostDrives::HostWord(std::string_view word) {
  directories_.BeginCall();
  // Options are never file names, not even where a file of that name exists.
  if (word.empty() || word[0] == '-') return std::string(word);
  std::vector<std::string_view> parts = SplitComponents(word);
  bool absolute = IsPathSeparator(word[0]) || StartsWithDrive(word);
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
  if (IsPathSeparator(word.back())) result += "/";
  return os::NativePath(result);
}

std::optional<std::string> HostDrives::DosPathOf(const std::string& hostPath, bool* tooLong) {
  directories_.BeginCall();
  std::string path = NormalPath(hostPath);
  if (auto real = os::RealDirectory(path)) path = HostDirectory(*real);
  std::string rest;
  int best = DriveHolding(path, rest);
  if (best < 0) return std::nullopt;
  std::vector<std::string> parts;
  for (std::string_view part : SplitComponents(rest)) parts.emplace_back(part);
  std::string result(1, static_cast<char>('A' + best));
  result += ":\\";
  result += DosPathBelow(static_cast<char>('A' + best), parts);
  // Never cut: a cut path names another directory.
  if (result.size() > ShellString::kCapacity) {
    if (tooLong) *tooLong = true;
    return std::nullopt;
  }
  return result;
}

std::string DosPathList(HostDrives& drives, std::string_view hostPath, const std::string& bridgesDir,
                        std::vector<std::string>* tooLong) {
  std::vector<std::string> dirs;
  while (true) {
    std::size_t cut = hostPath.find(os::PathListSeparator());
    std::string element(hostPath.substr(0, cut));
    if (element.empty()) {
      dirs.emplace_back(".");  // an empty element means the working directory
    } else {
      bool passes = false;
      if (auto dos = drives.DosPathOf(os::AbsolutePath(element), &passes)) {
        dirs.push_back(*dos);
      } else if (passes && tooLong) {
        tooLong->push_back(element);
      }
    }
    if (cut == std::string_view::npos) break;
    hostPath.remove_prefix(cut + 1);
  }
  // Each directory is counted with its ";", so the whole may take one more.
  constexpr std::size_t kRoom = ShellString::kCapacity + 1;
  std::string bridges;  // empty when there are none to add
  if (!bridgesDir.empty()) bridges = drives.DosPathOf(bridgesDir).value_or(std::string());
  if (bridges.size() >= kRoom) bridges.clear();
  bool onPath = std::find(dirs.begin(), dirs.end(), bridges) != dirs.end();

  std::size_t all = bridges.empty() || onPath ? 0 : bridges.size() + 1;
  for (const std::string& dir : dirs) all += dir.size() + 1;
  if (all > kRoom) std::erase_if(dirs, [&](const std::string& dir) { return !HoldsPrograms(drives, dir); });
  // Whole directories only, since a cut name is another directory; room is
  // kept for the bridges until they have their place.
  std::string result;
  bool placed = bridges.empty();
  for (const std::string& dir : dirs) {
    bool isBridges = !placed && dir == bridges;
    std::size_t kept = placed || isBridges ? 0 : bridges.size() + 1;
    if (result.size() + dir.size() + 1 + kept > kRoom) break;
    result += dir;
    result += ';';
    placed = placed || isBridges;
  }
  if (!placed) result += bridges + ';';
  if (!result.empty()) result.pop_back();
  return result;
}
