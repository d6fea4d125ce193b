#include "host/host_drives.h"

#include "dos/dos_pattern.h"
#include "host/host_path_text.h"
#include "host/os_files.h"

namespace {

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
bool FillEntry(const std::string& hostPath, std::string_view hostName, const ShellString& dosName,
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

}  // namespace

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
  std::string hostDir = std::move(walk.hostDir);
  const HostListing* listing = directories_.Get(hostDir);
  if (!listing) return kDosPathNotFound;

  if (!HasWildcards(last)) {
    int at = FindInListing(*listing, last);
    if (at < 0) return kDosFileNotFound;
    std::string_view hostName = listing->HostName(at);
    FileEntry found = entry;
    if (!FillEntry(HostChild(hostDir, hostName), hostName, listing->ReportedName(at), mask, found)) {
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
  std::string below;
  if (!DosDirBelow(walk.drive, walk.hostParts, below)) return kDosPathNotFound;
  s.directory.Append(below);
  s.pattern = last;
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
    hostDir = std::move(walk.hostDir);
    listing = directories_.Get(hostDir);
  }
  if (!listing) {
    s.active = false;
    return kDosNoMoreFiles;
  }
  while (s.next < listing->entries.size() + 2) {
    std::uint32_t at = s.next++;
    if (at < 2) {
      ShellString dots = at == 0 ? "." : "..";
      std::string host = at == 0 ? hostDir : HostChild(hostDir, "..");
      if (MatchesDosPattern(s.pattern, dots) && FillEntry(host, dots.View(), dots, s.mask, entry)) return kDosOk;
      continue;
    }
    // Patterns match the name shown; the alias of a long name finds it
    // only when typed whole.
    ShellString dosName = listing->ShownName(at - 2);
    if (dosName.Empty() || !MatchesDosPattern(s.pattern, dosName)) continue;
    std::string_view hostName = listing->HostName(at - 2);
    if (FillEntry(HostChild(hostDir, hostName), hostName, dosName, s.mask, entry)) return kDosOk;
  }
  s.active = false;
  return kDosNoMoreFiles;
}

