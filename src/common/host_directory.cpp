#include "common/host_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <numeric>

#include "common/text.h"

namespace {

// A table, as every byte of every long name in a directory is asked about.
constexpr std::array<bool, 256> kDosNameChars = [] {
  std::array<bool, 256> table{};
  for (int c = 'A'; c <= 'Z'; c++) table[c] = true;
  for (int c = '0'; c <= '9'; c++) table[c] = true;
  for (char c : std::string_view("!#$%&'()-@^_`{}~")) table[static_cast<unsigned char>(c)] = true;
  return table;
}();

bool IsDosNameChar(unsigned char c) { return kDosNameChars[c]; }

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

// Folds case, so that one table finds a name in any case. Eight bytes at
// a time, their small letters made capitals all at once: every name of a
// large directory is hashed two or three times.
std::uint32_t HashOf(std::string_view name) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u, kHigh = 0x80 * kOnes, kMix = 0x9E3779B97F4A7C15u;
  std::uint64_t hash = name.size() * kMix;
  for (std::size_t at = 0; at < name.size(); at += 8) {
    std::uint64_t chunk = 0;
    std::size_t n = std::min<std::size_t>(8, name.size() - at);
    if (n == 8) {
      std::memcpy(&chunk, name.data() + at, 8);
    } else if (std::endian::native == std::endian::little && name.size() >= 8) {
      // The last eight bytes, those before the rest shifted out.
      std::memcpy(&chunk, name.data() + name.size() - 8, 8);
      chunk >>= 8 * (8 - n);
    } else {
      for (std::size_t i = 0; i < n; i++) chunk |= std::uint64_t{static_cast<unsigned char>(name[at + i])} << (8 * i);
    }
    // Per byte, on its low seven bits (no carry reaches the next byte):
    // the top bit is set from 'a' on and from past 'z' on; bytes past 0x7F
    // stay as they are.
    std::uint64_t low = chunk & ~kHigh;
    std::uint64_t lower = (low + (0x80 - 'a') * kOnes) & ~(low + (0x80 - 'z' - 1) * kOnes) & ~chunk & kHigh;
    chunk -= lower >> 2;  // 0x80 >> 2 is the 0x20 between a letter and its capital
    hash = (hash ^ chunk) * kMix;
    hash ^= hash >> 32;
  }
  // The tables take the low bits: every bit of the hash reaches them.
  hash ^= hash >> 33;
  hash *= 0xFF51AFD7ED558CCDu;
  hash ^= hash >> 33;
  return static_cast<std::uint32_t>(hash);
}

// Tables of places found by a name: open addressing over a power of two of
// slots, each 1 + a place or 0 when free.
std::vector<std::uint32_t> PlaceTableFor(std::size_t count) {
  std::size_t size = 16;
  while (size < count + count / 4) size *= 2;
  return std::vector<std::uint32_t>(size, 0);
}

// Hashes ahead of the place in hand and asks for its slot early: filling a
// table of a large directory otherwise waits on memory for every name.
// each(i, hash) is called for every place in turn.
template <typename HashAt, typename Each>
void ForEachHashed(std::size_t count, const std::vector<std::uint32_t>& slots, const HashAt& hashAt, const Each& each) {
  constexpr std::size_t kAhead = 16;
  std::uint32_t ahead[kAhead];
  std::size_t mask = slots.size() - 1;
  for (std::size_t i = 0; i < count + kAhead; i++) {
    if (i >= kAhead) each(i - kAhead, ahead[i % kAhead]);
    if (i < count) {
      ahead[i % kAhead] = hashAt(i);
      __builtin_prefetch(&slots[ahead[i % kAhead] & mask]);
    }
  }
}

// The slot of the name hashed, or the free slot where it would go;
// matches(place) tells whether the place holds that name.
template <typename Matches>
std::size_t PlaceSlot(const std::vector<std::uint32_t>& slots, std::uint32_t hash, const Matches& matches) {
  std::size_t mask = slots.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    if (slots[at] == 0 || matches(slots[at] - 1)) return at;
  }
}

// The DOS names given so far, as places in the result; the table is kept
// as the listing's lookup by DOS name.
template <typename NameAt>
class NameSet {
 public:
  NameSet(std::vector<std::uint32_t>& slots, const NameAt& nameAt) : nameAt_(nameAt), slots_(slots) {}
  bool Contains(std::string_view name) const { return slots_[Slot(name)] != 0; }
  // Takes the name that place at holds; false when it was taken already.
  bool Take(std::size_t at) { return Take(at, HashOf(nameAt_(at).View())); }
  bool Take(std::size_t at, std::uint32_t hash) {
    std::uint32_t& slot = slots_[PlaceSlot(slots_, hash, [&](std::uint32_t place) { return nameAt_(place) == nameAt_(at); })];
    if (slot != 0) return false;
    slot = static_cast<std::uint32_t>(at + 1);
    return true;
  }

 private:
  std::size_t Slot(std::string_view name) const {
    return PlaceSlot(slots_, HashOf(name), [&](std::uint32_t at) { return nameAt_(at) == name; });
  }
  const NameAt& nameAt_;
  std::vector<std::uint32_t>& slots_;
};

// A number for each short text (an alias's basis or kept part), 0 until
// set: a flat table, since there are as many as there are long names.
class NumberOfText {
 public:
  unsigned& operator[](std::string_view text) {
    if ((used_ + 1) * 2 > slots_.size()) Grow();
    Slot& slot = Find(text);
    if (slot.key.Empty()) {
      slot.key = text;
      used_++;
    }
    return slot.number;
  }

 private:
  struct Slot {
    FixedString<12> key;  // never empty when used: bases and parts hold a dot
    unsigned number = 0;
  };
  Slot& Find(std::string_view text) {
    std::size_t mask = slots_.size() - 1;
    for (std::size_t at = HashOf(text) & mask;; at = (at + 1) & mask) {
      if (slots_[at].key.Empty() || slots_[at].key == text) return slots_[at];
    }
  }
  void Grow() {
    std::vector<Slot> old(std::max<std::size_t>(64, slots_.size() * 2));
    old.swap(slots_);
    for (const Slot& slot : old) {
      if (!slot.key.Empty()) Find(slot.key.View()) = slot;
    }
  }
  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};

// Gives the DOS names in place: hostAt(i) is the host name of place i in
// host order, dosAt(i) its DOS name, empty on entry. byDosName, made by
// PlaceTableFor(count), finds each place by its DOS name afterwards.
template <typename HostAt, typename DosAt>
void GiveDosNames(std::size_t count, const HostAt& hostAt, const DosAt& dosAt, std::vector<std::uint32_t>& byDosName) {
  std::vector<bool> named(count, false);
  NameSet<DosAt> taken(byDosName, dosAt);
  bool tildeTaken = false;  // a host name that looks like an alias kept as it is
  // The hash folds case: that of the host name is that of its upper case.
  ForEachHashed(
      count, byDosName, [&](std::size_t i) { return hostAt(i).size() > 12 ? 0u : HashOf(hostAt(i)); },
      [&](std::size_t i, std::uint32_t hash) {
        std::string_view name = hostAt(i);
        if (name.size() > 12) return;
        FixedString<12>& dos = dosAt(i);
        for (char c : name) dos.Append(UpperChar(c));
        named[i] = IsValidDosName(dos.View()) && taken.Take(i, hash);
        if (!named[i]) dos.Clear();
        if (named[i] && dos.View().find('~') != std::string_view::npos) tildeTaken = true;
      });
  // Numbers go up per basis, so a directory of thousands of similar long
  // names is not searched from ~1 again for each of them. Bases that share
  // the part an alias keeps of them ("DEMO0~10" of DEMO01 and DEMO02) share
  // its numbers: every number up to the highest given under such a part is
  // taken, so a basis goes on behind it without trying them one by one.
  // An alias is thus never one given before (the part and the number make
  // it); only a host name of that form can hold it already, and without
  // one the aliases go into the table at the end, their slots asked for
  // ahead.
  NumberOfText nextOfBasis, highestOfPart;
  for (std::size_t i = 0; i < count; i++) {
    if (named[i]) continue;
    std::string_view name = hostAt(i);
    while (!name.empty() && name.front() == '.') name.remove_prefix(1);
    std::size_t dot = name.rfind('.');
    FixedString<12> base = ValidChars(name.substr(0, dot), 6);
    FixedString<12> ext = dot == std::string_view::npos ? FixedString<12>() : ValidChars(name.substr(dot + 1), 3);
    if (base.Empty()) base = "_";
    FixedString<12> basis = base;
    basis.Append('.');
    basis.Append(ext.View());
    unsigned& next = nextOfBasis[basis.View()];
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
      unsigned& highest = highestOfPart[part.View()];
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
      if (!tildeTaken || !taken.Contains(candidate.View())) {
        dosAt(i) = candidate;
        if (tildeTaken) taken.Take(i);
        next = highest = number;
        break;
      }
    }
  }
  if (!tildeTaken) {
    ForEachHashed(
        count, byDosName, [&](std::size_t i) { return named[i] ? 0u : HashOf(dosAt(i).View()); },
        [&](std::size_t i, std::uint32_t hash) {
          if (!named[i]) taken.Take(i, hash);
        });
  }
}

}  // namespace

std::vector<FixedString<12>> MakeDosNames(const std::vector<std::string_view>& names) {
  std::vector<FixedString<12>> result(names.size());
  std::vector<std::uint32_t> byDosName = PlaceTableFor(names.size());
  GiveDosNames(
      names.size(), [&](std::size_t i) { return names[i]; },
      [&](std::size_t i) -> FixedString<12>& { return result[i]; }, byDosName);
  return result;
}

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

  struct stat info;
  const char* path = hostDir.empty() ? "/" : hostDir.c_str();
  if (found != cache_.end()) {
    if (stat(path, &info) != 0 || !S_ISDIR(info.st_mode)) return nullptr;
    Cached& c = found->second;
    if (c.device == info.st_dev && c.inode == info.st_ino && c.mtimeNs == Nanoseconds(info.st_mtim) &&
        c.ctimeNs == Nanoseconds(info.st_ctim) && c.settled) {
      c.checkedIn = checks_;
      c.usedInCall = call_;
      return &c.listing;
    }
  }
  // Read before the directory, so that a change behind the read is later.
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);

  // The stamps come from the directory opened, before its entries: a
  // change behind the read then shows as a later stamp.
  int fd = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  if (fstat(fd, &info) != 0) {
    close(fd);
    return nullptr;
  }
  reads_++;
  // Where each name starts in names; its length follows from the next
  // start, as the names lie back to back.
  std::string names;
  std::vector<std::uint32_t> starts;
  // Where a directory's size bounds what its entries take, as on ext4 (a
  // name and at least eight bytes more, twelve in all), the room is asked
  // for ahead: it is touched only as it fills, where growing would copy
  // and touch it all again.
  constexpr off_t kMostAhead = 64 << 20;
  if (info.st_size > 0 && info.st_size <= kMostAhead) {
    names.reserve(static_cast<std::size_t>(info.st_size));
    starts.reserve(static_cast<std::size_t>(info.st_size) / 12 + 1);
  }
  buffer_.resize(kReadBytes);
  for (;;) {
    ssize_t got = getdents64(fd, buffer_.data(), buffer_.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    for (ssize_t at = 0; at < got;) {
      const auto* e = reinterpret_cast<const dirent64*>(buffer_.data() + at);
      at += e->d_reclen;
      std::string_view name = e->d_name;
      if (name == "." || name == "..") continue;
      starts.push_back(static_cast<std::uint32_t>(names.size()));
      names += name;
    }
  }
  close(fd);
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
  c.device = info.st_dev;
  c.inode = info.st_ino;
  c.mtimeNs = Nanoseconds(info.st_mtim);
  c.ctimeNs = Nanoseconds(info.st_ctim);
  c.settled = ListingSettled(Nanoseconds(now), c.mtimeNs) && ListingSettled(Nanoseconds(now), c.ctimeNs);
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
