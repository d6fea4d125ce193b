#include "host/host_directory.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <numeric>

#include "dos/dos_aliases.h"
#include "dos/text.h"

namespace {

// The first eight bytes, the first the highest: as numbers these keys
// order as the texts do, up to texts that share them.
std::uint64_t OrderKey(std::string_view text) {
  std::uint64_t key = 0;
  if (text.size() >= 8) {
    std::memcpy(&key, text.data(), 8);
    return std::endian::native == std::endian::little ? __builtin_bswap64(key) : key;
  }
  for (std::size_t i = 0; i < 8; i++) key = key << 8 | (i < text.size() ? static_cast<unsigned char>(text[i]) : 0u);
  return key;
}

// Sorts places by their texts, equal texts by place; the places come in
// ascending, the texts at most 255 bytes. Eight bytes at a time as
// numbers, the next eight only within a run that shares them: the names
// of a large directory share long beginnings ("map_file_0...").
template <typename TextOf>
void SortPlaces(std::uint32_t* first, std::uint32_t* last, std::size_t offset, const TextOf& textOf) {
  std::size_t count = static_cast<std::size_t>(last - first);
  // Key and place as one number: one comparison, where a pair takes two
  // and a branch between them.
  std::vector<unsigned __int128> keyed(count);
  constexpr std::size_t kAhead = 8;
  for (std::size_t i = 0; i < count; i++) {
    // Past the first eight bytes the places are no longer in the order
    // the texts lie in: each text is asked for ahead.
    if (offset > 0 && i + kAhead < count) __builtin_prefetch(textOf(first[i + kAhead]).data() + offset);
    std::string_view text = textOf(first[i]);
    std::uint64_t key = OrderKey(offset < text.size() ? text.substr(offset) : std::string_view());
    keyed[i] = static_cast<unsigned __int128>(key) << 32 | first[i];
  }
  std::sort(keyed.begin(), keyed.end());
  for (std::size_t i = 0; i < count; i++) first[i] = static_cast<std::uint32_t>(keyed[i]);
  for (std::size_t run = 0; run < count;) {
    std::size_t end = run + 1;
    while (end < count && keyed[end] >> 32 == keyed[run] >> 32) end++;
    // Host names are at most 255 bytes: past that, texts that share every
    // eight bytes are equal, and stay in place order.
    if (end - run > 1 && offset + 8 < 256) SortPlaces(first + run, first + end, offset + 8, textOf);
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

}  // namespace

int HostListing::Find(std::string_view component) const {
  if (entries.empty()) return -1;
  std::uint32_t hash = HashOf(component);
  std::size_t dos = PlaceSlot(byDosName, hash, [&](std::uint32_t at) {
    return CompareUpper(entries[at].dosName.View(), component) == 0;
  });
  if (byDosName[dos] != 0) return static_cast<int>(byDosName[dos] - 1);
  if (int exact = FindHost(component); exact >= 0) return exact;
  // A valid 8.3 form that no DOS name holds fits no host name either: the
  // host name it would fit was given that DOS name. Components are path
  // parts, never longer than a ShellString holds.
  if (IsValidDosName(UpperText(ShellString(component)).View())) return -1;
  if (byUpperHostName.empty()) {
    // Among names equal without case the first in host order wins. All go
    // in, in host order, with no name compared: names equal without case
    // hash alike, so the first lies nearest the start of their probe and a
    // lookup stops there.
    byUpperHostName = PlaceTableFor(entries.size());
    std::size_t mask = byUpperHostName.size() - 1;
    ForEachHashed(
        entries.size(), byUpperHostName, [&](std::size_t i) { return HashOf(HostName(i)); },
        [&](std::size_t i, std::uint32_t hash) {
          std::size_t at = hash & mask;
          while (byUpperHostName[at] != 0) at = (at + 1) & mask;
          byUpperHostName[at] = static_cast<std::uint32_t>(i + 1);
        });
  }
  std::uint32_t folded = byUpperHostName[PlaceSlot(byUpperHostName, hash, [&](std::uint32_t at) {
    return CompareUpper(HostName(at), component) == 0;
  })];
  return folded != 0 ? static_cast<int>(folded - 1) : -1;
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
  if (found != cache_.end() && found->second.checkedIn == checks_) {
    found->second.usedInCall = call_;
    return &found->second.listing;
  }

  os::DirectoryStamp stamp;
  if (found != cache_.end()) {
    if (!os::StampOf(hostDir, stamp)) return nullptr;
    Cached& c = found->second;
    if (c.stamp == stamp && c.settled) {
      c.checkedIn = checks_;
      c.usedInCall = call_;
      return &c.listing;
    }
  }
  // Read before the directory, so that a change behind the read is later.
  std::int64_t now = os::ClockNs();

  // Where each name starts in names; its length follows from the next
  // start, as the names lie back to back.
  std::string names;
  std::vector<std::uint32_t> starts;
  if (!os::ReadDirectory(hostDir, names, starts, stamp)) return nullptr;
  reads_++;
  std::size_t count = starts.size();
  starts.push_back(static_cast<std::uint32_t>(names.size()));
  auto readName = [&](std::uint32_t at) {
    return std::string_view(names).substr(starts[at], starts[at + 1] - starts[at]);
  };
  std::vector<std::uint32_t> order(count);
  std::iota(order.begin(), order.end(), 0u);
  SortPlaces(order.data(), order.data() + count, 0, readName);
  // The names again in host order, before the entries are made: every
  // pass from here on goes through them in that order, and the order the
  // directory gave is a scatter. The entries come after the copy, so that
  // they are never held beside two copies of the names.
  std::string sortedNames;
  sortedNames.reserve(names.size());
  for (std::size_t i = 0; i < count; i++) sortedNames += readName(order[i]);
  names.swap(sortedNames);
  std::string().swap(sortedNames);
  std::vector<HostDirEntry> entries(count);
  for (std::size_t i = 0, at = 0; i < count; i++) {
    std::uint32_t length = starts[order[i] + 1] - starts[order[i]];
    entries[i].nameAt = static_cast<std::uint32_t>(at);
    entries[i].nameLength = static_cast<std::uint16_t>(length);
    at += length;
  }
  std::vector<std::uint32_t>().swap(starts);
  std::vector<std::uint32_t>().swap(order);
  std::vector<std::uint32_t> byDosName = PlaceTableFor(count);
  GiveDosNames(
      count, [&](std::size_t i) { return entries[i].NameIn(names); },
      [&](std::size_t i) -> FixedString<12>& { return entries[i].dosName; }, byDosName);

  if (found == cache_.end()) {
    MakeRoom();
    found = cache_.emplace(hostDir, Cached()).first;
  }
  Cached& c = found->second;
  heldBytes_ -= c.bytes;
  c.stamp = stamp;
  c.settled = ListingSettled(now, stamp.modifiedNs) && ListingSettled(now, stamp.changedNs);
  c.checkedIn = checks_;
  c.usedInCall = call_;
  c.bytes = hostDir.size() + names.size() + count * sizeof(HostDirEntry) + byDosName.size() * sizeof(std::uint32_t) +
            sizeof(Cached);
  heldBytes_ += c.bytes;

  HostListing& listing = c.listing;
  listing.names = std::move(names);
  listing.entries = std::move(entries);
  listing.byDosName = std::move(byDosName);
  listing.byUpperHostName.clear();
  listing.byUpperHostName.shrink_to_fit();
  return &listing;
}

void HostDirectoryCache::Keep(const std::string& hostDir) {
  for (const std::string& kept : kept_) {
    if (kept == hostDir) return;
  }
  std::move_backward(std::begin(kept_), std::end(kept_) - 1, std::end(kept_));
  kept_[0] = hostDir;
}

// Bounded, whatever a run walks through: past the bound the listings not
// used in the longest time go first.
void HostDirectoryCache::MakeRoom() {
  constexpr std::size_t kMostListings = 1024, kMostBytes = 64u << 20;
  if (cache_.size() < kMostListings && heldBytes_ < kMostBytes) return;
  std::vector<std::uint64_t> uses;
  for (const auto& [dir, c] : cache_) uses.push_back(c.usedInCall);
  std::nth_element(uses.begin(), uses.begin() + uses.size() / 2, uses.end());
  std::uint64_t median = uses[uses.size() / 2];
  auto kept = [&](const std::string& dir) { return std::find(std::begin(kept_), std::end(kept_), dir) != std::end(kept_); };
  for (auto it = cache_.begin(); it != cache_.end();) {
    if (it->second.usedInCall <= median && it->second.usedInCall != call_ && !kept(it->first)) {
      heldBytes_ -= it->second.bytes;
      it = cache_.erase(it);
    } else {
      ++it;
    }
  }
}
