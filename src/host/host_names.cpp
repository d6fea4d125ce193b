#include "host/host_drives.h"

#include <utility>

#include "dos/cp437.h"
#include "dos/text.h"
#include "host/host_path_text.h"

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
  if (name.empty() || !IsPathSeparator(name[0])) {
    // d.current is "" or "/a/b", one slash before each component.
    for (std::size_t at = 0; at < d.current.size();) {
      std::size_t end = d.current.find('/', at + 1);
      if (end == std::string::npos) end = d.current.size();
      walk.hostParts.emplace_back(std::string_view(d.current).substr(at + 1, end - at - 1));
      at = end;
    }
    hostDir += d.current;
  }
  hostDir = HostDirectory(std::move(hostDir));
  std::size_t next = 0;
  while (true) {
    std::size_t start = next;
    while (start < name.size() && IsPathSeparator(name[start])) start++;
    if (start == name.size()) break;
    next = start;
    while (next < name.size() && !IsPathSeparator(name[next])) next++;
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
    int at = FindInListing(*listing, part);
    // DOS takes the dots off the end of a name: MYMOD. is MYMOD.
    if (at < 0 && WithoutTrailingDots(part).size() != part.size()) {
      part = WithoutTrailingDots(part);
      at = FindInListing(*listing, part);
    }
    if (at < 0) {
      if (name.find_first_not_of("\\/", next) != std::string_view::npos) return kDosPathNotFound;
      walk.missing = NewHostName(part);
      return kDosFileNotFound;
    }
    walk.hostParts.emplace_back(listing->HostName(at));
    AppendHostName(hostDir, walk.hostParts.back());
  }
  walk.hostDir = std::move(hostDir);
  return kDosOk;
}

// The host path a walk reached, with the missing last component if any.
std::string HostDrives::WalkedPath(const Walk& walk) const {
  std::string path = JoinHost(drives_[walk.drive - 'A'].root, walk.hostParts);
  if (!walk.missing.empty()) AppendHostName(path, walk.missing);
  return path;
}

// A name read from a file may be in UTF-8 already; one typed at the console
// is in code page 437 and is tried in UTF-8 too.
int HostDrives::FindInListing(const HostListing& listing, std::string_view component) const {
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

HostDrives::Resolved HostDrives::Resolve(std::string_view dosName) {
  directories_.BeginCall();
  Resolved result;
  Walk walk;
  result.status = WalkTo(dosName, walk);
  if (result.status != kDosOk && result.status != kDosFileNotFound) return result;
  result.hostPath = WalkedPath(walk);
  return result;
}

