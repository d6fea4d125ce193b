#include "common/host_directory.h"

#include <dirent.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <numeric>

#include "common/text.h"

namespace {

bool IsDosNameChar(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'()-@^_`{}~").find(static_cast<char>(c)) != std::string_view::npos;
}

// Up to limit characters of text that DOS allows in a name, upper case.
FixedString<12> ValidChars(std::string_view text, std::size_t limit) {
  FixedString<12> result;
  for (char c : text) {
    if (result.Length() == limit) break;
    c = UpperChar(c);
    if (IsDosNameChar(static_cast<unsigned char>(c))) result.Append(c);
  }
  return result;
}

// The first eight bytes, the first the highest: as numbers these keys
// order as the texts do, up to texts that share them.
std::uint64_t OrderKey(std::string_view text) {
  std::uint64_t key = 0;
  for (std::size_t i = 0; i < 8; i++) key = key << 8 | (i < text.size() ? static_cast<unsigned char>(text[i]) : 0u);
  return key;
}

// Sorts places by their texts, equal texts by place. Eight bytes at a time
// as numbers, the next eight only within a run that shares them: the names
// of a large directory share long beginnings ("map_file_0...").
template <typename TextOf>
void SortPlaces(std::uint32_t* first, std::uint32_t* last, std::size_t offset, const TextOf& textOf) {
  std::vector<std::pair<std::uint64_t, std::uint32_t>> keyed;
  keyed.reserve(static_cast<std::size_t>(last - first));
  for (std::uint32_t* p = first; p != last; p++) {
    std::string_view text = textOf(*p);
    keyed.emplace_back(OrderKey(offset < text.size() ? text.substr(offset) : std::string_view()), *p);
  }
  std::sort(keyed.begin(), keyed.end());
  for (std::size_t i = 0; i < keyed.size(); i++) first[i] = keyed[i].second;
  for (std::size_t run = 0; run < keyed.size();) {
    std::size_t end = run + 1;
    while (end < keyed.size() && keyed[end].first == keyed[run].first) end++;
    // Texts that end within these eight bytes are equal and in place order.
    bool longer = false;
    for (std::size_t i = run; i < end && !longer; i++) longer = textOf(first[i]).size() > offset + 8;
    if (end - run > 1 && longer) SortPlaces(first + run, first + end, offset + 8, textOf);
    run = end;
  }
}

// Byte order of the upper-cased text, without making the upper-case copy.
int CompareUpper(std::string_view a, std::string_view b) {
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; i++) {
    unsigned char x = static_cast<unsigned char>(UpperChar(a[i])), y = static_cast<unsigned char>(UpperChar(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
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

namespace {

// The DOS names given so far, as places in the result: open addressing
// over a flat table, since a directory of thousands of entries would
// otherwise cost a node each.
class NameSet {
 public:
  NameSet(const std::vector<FixedString<12>>& names) : names_(names) {
    std::size_t size = 16;
    while (size < names.size() + names.size() / 2) size *= 2;
    slots_.resize(size);
  }
  bool Contains(std::string_view name) const { return slots_[Slot(name)] != 0; }
  // Takes the name that names[at] holds; false when it was taken already.
  bool Take(std::size_t at) {
    std::uint32_t& slot = slots_[Slot(names_[at].View())];
    if (slot != 0) return false;
    slot = static_cast<std::uint32_t>(at + 1);
    return true;
  }

 private:
  std::size_t Slot(std::string_view name) const {
    std::uint32_t hash = 2166136261u;
    for (char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
      if (slots_[at] == 0 || names_[slots_[at] - 1] == name) return at;
    }
  }
  const std::vector<FixedString<12>>& names_;
  std::vector<std::uint32_t> slots_;  // 1 + the place in names_, 0 when free
};

}  // namespace

std::vector<FixedString<12>> MakeDosNames(const std::vector<std::string_view>& names) {
  std::vector<FixedString<12>> result(names.size());
  std::vector<bool> named(names.size(), false);
  NameSet taken(result);
  for (std::size_t i = 0; i < names.size(); i++) {
    if (names[i].size() > 12) continue;
    for (char c : names[i]) result[i].Append(UpperChar(c));
    named[i] = IsValidDosName(result[i].View()) && taken.Take(i);
    if (!named[i]) result[i].Clear();
  }
  // Numbers go up per basis, so a directory of thousands of similar long
  // names is not searched from ~1 again for each of them. Bases that share
  // the part an alias keeps of them ("DEMO0~10" of DEMO01 and DEMO02) share
  // its numbers: every number up to the highest given under such a part is
  // taken, so a basis goes on behind it without trying them one by one.
  std::unordered_map<std::string, unsigned> nextOfBasis, highestOfPart;
  for (std::size_t i = 0; i < names.size(); i++) {
    if (named[i]) continue;
    std::string_view name = names[i];
    while (!name.empty() && name.front() == '.') name.remove_prefix(1);
    std::size_t dot = name.rfind('.');
    FixedString<12> base = ValidChars(name.substr(0, dot), 6);
    FixedString<12> ext = dot == std::string_view::npos ? FixedString<12>() : ValidChars(name.substr(dot + 1), 3);
    if (base.Empty()) base = "_";
    FixedString<12> basis = base;
    basis.Append('.');
    basis.Append(ext.View());
    unsigned& next = nextOfBasis[std::string(basis.View())];
    for (unsigned number = next + 1;; number++) {
      char tail[12];
      std::size_t tailAt = sizeof tail;
      for (unsigned rest = number; rest != 0 || tailAt == sizeof tail; rest /= 10) {
        tail[--tailAt] = static_cast<char>('0' + rest % 10);
      }
      tail[--tailAt] = '~';
      std::size_t tailLength = sizeof tail - tailAt;
      FixedString<12> part = base.View().substr(0, 8 - tailLength);
      part.Append('.');
      part.Append(ext.View());
      unsigned& highest = highestOfPart[std::string(part.View())];
      if (highest >= number) {
        number = highest;  // the loop goes on at the one behind it
        continue;
      }
      FixedString<12> candidate = base.View().substr(0, 8 - tailLength);
      candidate.Append(std::string_view(tail + tailAt, tailLength));
      if (!ext.Empty()) {
        candidate.Append('.');
        candidate.Append(ext.View());
      }
      if (!taken.Contains(candidate.View())) {
        result[i] = candidate;
        taken.Take(i);
        next = highest = number;
        break;
      }
    }
  }
  return result;
}

int HostListing::Find(std::string_view component) const {
  // Components are path parts, never longer than a ShellString holds.
  ShellString upper = UpperText(ShellString(component));
  auto dos = std::lower_bound(byDosName.begin(), byDosName.end(), upper.View(),
                              [&](std::uint32_t i, std::string_view key) { return entries[i].dosName.View() < key; });
  if (dos != byDosName.end() && entries[*dos].dosName.View() == upper) return static_cast<int>(*dos);
  if (int exact = FindHost(component); exact >= 0) return exact;
  // A valid 8.3 form that no DOS name holds fits no host name either: the
  // host name it would fit was given that DOS name.
  if (IsValidDosName(upper.View())) return -1;
  if (byUpperHostName.size() != entries.size()) {
    std::string upperNames(names);
    for (char& c : upperNames) c = UpperChar(c);
    byUpperHostName.resize(entries.size());
    std::iota(byUpperHostName.begin(), byUpperHostName.end(), 0u);
    // Among names equal without case the first in host order wins.
    SortPlaces(byUpperHostName.data(), byUpperHostName.data() + entries.size(), 0, [&](std::uint32_t at) {
      return entries[at].NameIn(upperNames);
    });
  }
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
  const char* path = hostDir.empty() ? "/" : hostDir.c_str();
  if (stat(path, &info) != 0 || !S_ISDIR(info.st_mode)) return nullptr;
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

  DIR* dir = opendir(path);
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
  std::vector<std::uint32_t> order(entries.size());
  std::iota(order.begin(), order.end(), 0u);
  SortPlaces(order.data(), order.data() + order.size(), 0,
             [&](std::uint32_t at) { return entries[at].NameIn(names); });
  std::vector<HostDirEntry> sortedEntries;
  std::vector<std::string_view> sorted;
  sortedEntries.reserve(entries.size());
  sorted.reserve(entries.size());
  for (std::uint32_t at : order) {
    sortedEntries.push_back(entries[at]);
    sorted.push_back(entries[at].NameIn(names));
  }
  entries.swap(sortedEntries);
  std::vector<HostDirEntry>().swap(sortedEntries);
  std::vector<std::uint32_t>().swap(order);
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
  std::iota(listing.byDosName.begin(), listing.byDosName.end(), 0u);
  listing.byUpperHostName.clear();
  SortPlaces(listing.byDosName.data(), listing.byDosName.data() + count, 0,
             [&](std::uint32_t at) { return listing.entries[at].dosName.View(); });
  heldEntries_ += count;
  return &listing;
}

// Bounded, whatever a run walks through: past the bound the listings not
// used in the longest time go first.
void HostDirectoryCache::MakeRoom() {
  constexpr std::size_t kMostListings = 1024, kMostEntries = 100'000;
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
