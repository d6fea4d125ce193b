#include "common/host_directory.h"

#include <dirent.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <unordered_set>

namespace {

bool IsDosNameChar(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'()-@^_`{}~").find(static_cast<char>(c)) != std::string_view::npos;
}

std::string Upper(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 0x20);
  }
  return result;
}

// Up to limit characters of text that DOS allows in a name, upper case.
std::string ValidChars(std::string_view text, std::size_t limit) {
  std::string result;
  for (char c : Upper(text)) {
    if (result.size() == limit) break;
    if (IsDosNameChar(static_cast<unsigned char>(c))) result += c;
  }
  return result;
}

std::int64_t Nanoseconds(const timespec& t) { return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec; }

}  // namespace

bool IsValidDosName(std::string_view name) {
  std::size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  if (dot != std::string_view::npos && ext.empty()) return false;
  for (std::string_view part : {base, ext}) {
    for (char c : part) {
      if (!IsDosNameChar(static_cast<unsigned char>(c))) return false;
    }
  }
  return true;
}

std::vector<FixedString<12>> MakeDosNames(const std::vector<std::string_view>& names) {
  std::vector<FixedString<12>> result(names.size());
  // Views of the names given so far, into result, which does not move.
  std::unordered_set<std::string_view> taken;
  taken.reserve(names.size());
  std::vector<bool> named(names.size(), false);
  std::unordered_map<std::string, unsigned> nextNumber;
  for (std::size_t i = 0; i < names.size(); i++) {
    if (names[i].size() > 12) continue;
    result[i] = Upper(names[i]);
    named[i] = IsValidDosName(result[i].View()) && taken.insert(result[i].View()).second;
    if (!named[i]) result[i].Clear();
  }
  for (std::size_t i = 0; i < names.size(); i++) {
    if (named[i]) continue;
    std::string_view name = names[i];
    while (!name.empty() && name.front() == '.') name.remove_prefix(1);
    std::size_t dot = name.rfind('.');
    std::string base = ValidChars(name.substr(0, dot), 6);
    std::string ext = dot == std::string_view::npos ? std::string() : ValidChars(name.substr(dot + 1), 3);
    if (base.empty()) base.assign(1, '_');
    // Numbers go up per basis, so a directory of thousands of similar long
    // names is not searched from ~1 again for each of them.
    unsigned& next = nextNumber[base + "." + ext];
    for (unsigned number = next + 1;; number++) {
      next = number;
      std::string tail = std::to_string(number);
      std::string candidate = base.substr(0, 7 - tail.size());
      candidate += '~';
      candidate += tail;
      if (!ext.empty()) {
        candidate += '.';
        candidate += ext;
      }
      if (!taken.contains(candidate)) {
        result[i] = candidate;
        taken.insert(result[i].View());
        break;
      }
    }
  }
  return result;
}

namespace {

// Byte order of the upper-cased text, without making the upper-case copy.
int CompareUpper(std::string_view a, std::string_view b) {
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; i++) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 0x20);
    if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 0x20);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace

int HostListing::Find(std::string_view component) const {
  std::string upper = Upper(component);
  auto dos = std::lower_bound(byDosName.begin(), byDosName.end(), std::string_view(upper),
                              [&](std::uint32_t i, std::string_view key) { return entries[i].dosName.View() < key; });
  if (dos != byDosName.end() && entries[*dos].dosName.View() == upper) return static_cast<int>(*dos);
  if (int exact = FindHost(component); exact >= 0) return exact;
  auto folded = std::lower_bound(byUpperHostName.begin(), byUpperHostName.end(), component,
                                 [&](std::uint32_t i, std::string_view key) { return CompareUpper(HostName(i), key) < 0; });
  if (folded != byUpperHostName.end() && CompareUpper(HostName(*folded), component) == 0) {
    return static_cast<int>(*folded);
  }
  return -1;
}

int HostListing::FindHost(std::string_view hostName) const {
  std::size_t low = 0, high = entries.size();
  while (low < high) {
    std::size_t middle = (low + high) / 2;
    if (HostName(middle) < hostName) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low < entries.size() && HostName(low) == hostName ? static_cast<int>(low) : -1;
}

bool ListingSettled(std::int64_t clockNs, std::int64_t stampNs) {
  constexpr std::int64_t kSecond = 1'000'000'000;
  // Whole-second stamps come from a file system that keeps seconds or, as
  // FAT does, two-second steps: a change in the same step keeps the stamp.
  if (stampNs % kSecond == 0) return clockNs / kSecond >= stampNs / kSecond + 2;
  return clockNs - stampNs > 50'000'000;
}

const HostListing* HostDirectoryCache::Get(const std::string& hostDir) {
  auto found = cache_.find(hostDir);
  if (found != cache_.end() && found->second.checkedInCall == call_) return &found->second.listing;

  struct stat info;
  const std::string& path = hostDir.empty() ? std::string("/") : hostDir;
  if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return nullptr;
  if (found != cache_.end()) {
    Cached& c = found->second;
    if (c.device == info.st_dev && c.inode == info.st_ino && c.mtimeNs == Nanoseconds(info.st_mtim) &&
        c.ctimeNs == Nanoseconds(info.st_ctim) && c.settled) {
      c.checkedInCall = call_;
      return &c.listing;
    }
  }
  // Read before the directory, so that a change behind the read is later.
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);

  DIR* dir = opendir(path.c_str());
  if (!dir) return nullptr;
  reads_++;
  std::string names;
  std::vector<HostDirEntry> entries;
  while (dirent* e = readdir(dir)) {
    std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    HostDirEntry entry;
    entry.nameAt = static_cast<std::uint32_t>(names.size());
    entry.nameLength = static_cast<std::uint16_t>(name.size());
    names += name;
    entries.push_back(entry);
  }
  closedir(dir);
  auto nameOf = [&](const HostDirEntry& e) { return std::string_view(names).substr(e.nameAt, e.nameLength); };
  std::sort(entries.begin(), entries.end(),
            [&](const HostDirEntry& a, const HostDirEntry& b) { return nameOf(a) < nameOf(b); });
  std::vector<std::string_view> sorted;
  sorted.reserve(entries.size());
  for (const HostDirEntry& e : entries) sorted.push_back(nameOf(e));
  std::vector<FixedString<12>> dosNames = MakeDosNames(sorted);
  for (std::size_t i = 0; i < entries.size(); i++) entries[i].dosName = dosNames[i];

  if (found == cache_.end()) {
    MakeRoom();
    found = cache_.emplace(hostDir, Cached()).first;
  }
  Cached& c = found->second;
  heldEntries_ -= c.listing.entries.size();
  c.device = info.st_dev;
  c.inode = info.st_ino;
  c.mtimeNs = Nanoseconds(info.st_mtim);
  c.ctimeNs = Nanoseconds(info.st_ctim);
  c.settled = ListingSettled(Nanoseconds(now), c.mtimeNs) && ListingSettled(Nanoseconds(now), c.ctimeNs);
  c.checkedInCall = call_;

  HostListing& listing = c.listing;
  names.shrink_to_fit();
  entries.shrink_to_fit();
  listing.names = std::move(names);
  listing.entries = std::move(entries);
  std::uint32_t count = static_cast<std::uint32_t>(listing.entries.size());
  listing.byDosName.resize(count);
  for (std::uint32_t i = 0; i < count; i++) listing.byDosName[i] = i;
  listing.byUpperHostName = listing.byDosName;
  std::sort(listing.byDosName.begin(), listing.byDosName.end(), [&](std::uint32_t a, std::uint32_t b) {
    return listing.entries[a].dosName.View() < listing.entries[b].dosName.View();
  });
  // Stable: among names equal without case the first in host order wins.
  std::stable_sort(listing.byUpperHostName.begin(), listing.byUpperHostName.end(), [&](std::uint32_t a, std::uint32_t b) {
    return CompareUpper(listing.HostName(a), listing.HostName(b)) < 0;
  });
  heldEntries_ += count;
  return &listing;
}

// Bounded, whatever a run walks through: past the bound the listings not
// used in the longest time go first.
void HostDirectoryCache::MakeRoom() {
  constexpr std::size_t kMostListings = 4096, kMostEntries = 200'000;
  if (cache_.size() < kMostListings && heldEntries_ < kMostEntries) return;
  std::vector<std::uint64_t> uses;
  for (const auto& [dir, c] : cache_) uses.push_back(c.checkedInCall);
  std::nth_element(uses.begin(), uses.begin() + uses.size() / 2, uses.end());
  std::uint64_t median = uses[uses.size() / 2];
  for (auto it = cache_.begin(); it != cache_.end();) {
    if (it->second.checkedInCall <= median && it->second.checkedInCall != call_) {
      heldEntries_ -= it->second.listing.entries.size();
      it = cache_.erase(it);
    } else {
      ++it;
    }
  }
}
