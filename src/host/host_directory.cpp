#include "host/host_directory.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <span>

#include "dos/dos_alias_tables.h"
#include "dos/long_names.h"
#include "dos/text.h"

namespace {

// The first eight bytes of a NUL-ended name as one number, for sorting:
// the first byte the highest, the bytes from the NUL on zero, so that two
// keys compare as the names' first eight bytes do. The eight bytes are
// loaded at once, so at least eight must be readable from text on.
std::uint64_t KeyAt(const char* text) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u, kHigh = 0x80 * kOnes;
  if constexpr (std::endian::native == std::endian::big) {
    std::uint64_t key = 0;
    std::size_t length = strnlen(text, 8);
    for (std::size_t i = 0; i < 8; i++) key = key << 8 | (i < length ? static_cast<unsigned char>(text[i]) : 0u);
    return key;
  }
  std::uint64_t chunk;
  std::memcpy(&chunk, text, 8);
  // The lowest byte marked is the first NUL; those past it may be marked
  // wrongly, and are cleared with it.
  std::uint64_t zero = (chunk - kOnes) & ~chunk & kHigh;
  if (zero != 0) chunk &= ((zero & (~zero + 1)) >> 7) - 1;
  return __builtin_bswap64(chunk);
}

// A name (its offset in the names read, its length as HostDirEntry keeps
// it) with the key of eight of its bytes; packed into thirteen bytes,
// since a large directory holds one for every name while it is sorted.
struct __attribute__((packed)) KeyedName {
  std::uint64_t key;
  std::uint32_t at;
  std::uint8_t length;
};

// A number (a digit) of the bits where the keys of a bucket differ, the
// highest first: of each of up to three bytes the span of its bits that
// differ, side by side, at most width bits in all. Names differ in a few
// bits of some bytes (digits, letters in one case): a digit of a whole
// byte would take a pass for every character.
struct KeyDigit {
  int parts = 0;
  int shift[3] = {};
  std::uint64_t mask[3] = {};
  bool whole = true;  // every bit where the keys differ is in it

  KeyDigit(std::uint64_t differ, int width) {
    int at[3], taken[3], bits = 0;
    for (int byte = 7; byte >= 0; byte--) {
      unsigned d = static_cast<unsigned>(differ >> (8 * byte)) & 0xFF;
      if (d == 0) continue;
      if (parts == 3 || bits == width) {
        whole = false;
        break;
      }
      int high = std::bit_width(d) - 1, span = high - std::countr_zero(d) + 1;
      int take = std::min(span, width - bits);
      whole &= take == span;
      at[parts] = 8 * byte + high - take + 1;
      taken[parts++] = take;
      bits += take;
    }
    for (int p = 0, below = bits; p < parts; p++) {
      below -= taken[p];
      shift[p] = at[p] - below;
      mask[p] = ((std::uint64_t{1} << taken[p]) - 1) << below;
    }
  }
  // The parts fixed when built: every name is asked for its digit twice.
  template <int kParts>
  unsigned Of(std::uint64_t key) const {
    std::uint64_t digit = key >> shift[0] & mask[0];
    if constexpr (kParts > 1) digit |= key >> shift[1] & mask[1];
    if constexpr (kParts > 2) digit |= key >> shift[2] & mask[2];
    return static_cast<unsigned>(digit);
  }
};

void SortByKey(KeyedName* first, KeyedName* last);

// Sorts by a digit in place (each name taken where it goes), then each
// bucket by its next.
template <int kMostBits, int kParts>
void SortByDigit(KeyedName* first, KeyedName* last, const KeyDigit& digit, unsigned digits) {
  // A directory holds fewer than 2^32 names.
  std::uint32_t next[1 << kMostBits], end[1 << kMostBits];
  std::fill(end, end + digits, 0);
  for (const KeyedName* name = first; name < last; name++) end[digit.Of<kParts>(name->key)]++;
  std::uint32_t sum = 0;
  for (unsigned d = 0; d < digits; d++) {
    next[d] = sum;
    sum += end[d];
    end[d] = sum;
  }
  for (unsigned d = 0; d < digits; d++) {
    while (next[d] < end[d]) {
      KeyedName name = first[next[d]];
      for (unsigned to = digit.Of<kParts>(name.key); to != d; to = digit.Of<kParts>(name.key)) {
        std::swap(name, first[next[to]++]);
      }
      first[next[d]++] = name;
    }
  }
  if (digit.whole) return;
  for (unsigned d = 0, from = 0; d < digits; from = end[d++]) {
    if (end[d] - from > 1) SortByKey(first + from, first + end[d]);
  }
}

// Sorts by key alone, in place, most significant digit first. Names read
// from a directory come in no order, and many share their first bytes.
template <int kMostBits>
void SortByKeyIn(KeyedName* first, KeyedName* last) {
  std::size_t count = static_cast<std::size_t>(last - first);
  std::uint64_t differ = 0;
  for (const KeyedName* name = first; name < last; name++) differ |= name->key ^ first->key;
  if (differ == 0) return;
  int width = std::clamp(static_cast<int>(std::bit_width(count)) - 1, 4, kMostBits);
  KeyDigit digit(differ, width);
  unsigned digits = 1u << width;
  if (digit.parts == 1) {
    SortByDigit<kMostBits, 1>(first, last, digit, digits);
  } else if (digit.parts == 2) {
    SortByDigit<kMostBits, 2>(first, last, digit, digits);
  } else {
    SortByDigit<kMostBits, 3>(first, last, digit, digits);
  }
}

void SortByKey(KeyedName* first, KeyedName* last) {
  std::size_t count = static_cast<std::size_t>(last - first);
  if (count < 2) return;  // an empty directory's names lie nowhere
  if (count <= 32) {
    for (KeyedName* next = first + 1; next < last; next++) {
      KeyedName name = *next;
      KeyedName* at = next;
      for (; at > first && name.key < (at - 1)->key; at--) *at = *(at - 1);
      *at = name;
    }
  } else if (count < 4096) {
    SortByKeyIn<8>(first, last);  // a smaller frame where more digits would not pay
  } else {
    SortByKeyIn<11>(first, last);
  }
}

// Sorts host names into byte order, in place: by the key of their bytes
// from offset on, then, within each run of equal keys, by the key of the
// next eight bytes, and so on. The names of a large directory often share
// long beginnings ("map_file_0..."). Every name ends with a NUL and eight
// bytes can be read past it. Two names in a run share their first
// offset + 8 bytes and differ later (a directory never holds a name twice;
// the check against the end of the names covers a host that does), so
// both are longer than that.
void SortHostNames(KeyedName* first, KeyedName* last, std::size_t offset, std::string_view names) {
  std::size_t count = static_cast<std::size_t>(last - first);
  SortByKey(first, last);
  for (std::size_t run = 0; run < count;) {
    std::size_t end = run + 1;
    while (end < count && first[end].key == first[run].key) end++;
    // Host names are at most 255 bytes: no two share more.
    if (end - run > 1 && offset + 8 < 256) {
      constexpr std::size_t kAhead = 8;
      // The names of a run do not lie in the order of their keys: each is
      // asked for ahead.
      for (std::size_t i = run; i < end; i++) {
        if (i + kAhead < end) __builtin_prefetch(names.data() + first[i + kAhead].at + offset + 8);
        std::size_t from = first[i].at + offset + 8;
        first[i].key = from + 8 <= names.size() ? KeyAt(names.data() + from) : 0;
      }
      SortHostNames(first + run, first + end, offset + 8, names);
    }
    run = end;
  }
}

// The DOS names that earlier, which still exist in fresh, had and have
// no more. Both are in host byte order, and a host name's DOS name
// follows from its form alone, so a walk side by side compares forms. A
// long name shown whole loses that only to a new twin in case.
std::vector<HostListing::GivenName> GivenNames(const HostListing& earlier, const HostListing& fresh) {
  std::vector<HostListing::GivenName> given;
  for (const HostListing::GivenName& name : earlier.given) {
    int now = fresh.FindHost(name.hostName);
    if (now < 0) continue;
    ShellString shown;
    bool same = (fresh.entries[now].form != kNoDosName && fresh.DosName(now) == name.dosName) ||
                (fresh.ShowsLong(now, false, &shown) && shown == name.dosName);
    if (!same) given.push_back(name);
  }
  std::size_t i = 0;
  for (std::size_t j = 0; j < fresh.entries.size(); j++) {
    std::string_view is = fresh.HostName(j);
    while (i < earlier.entries.size() && earlier.HostName(i) < is) i++;
    if (i < earlier.entries.size() && earlier.HostName(i) == is) {
      // A name whose alias was left pending was never given one.
      std::uint32_t was = earlier.entries[i].form;
      if (was != fresh.entries[j].form && was != kNoDosName && was != kAliasPending) {
        given.push_back({std::string(earlier.DosName(i).View()), std::string(is), !earlier.ShowsLong(i, false)});
      }
      continue;
    }
    // A new name: the one it is alike to in case was shown whole.
    HostListing::CaseMatches twin = earlier.FindWithoutCase(is);
    ShellString shown;
    if (twin.count == 1 && earlier.ShowsLong(twin.first, true, &shown)) {
      given.push_back({std::string(shown.View()), std::string(earlier.HostName(twin.first)), true});
    }
  }
  return given;
}

// Below this the names of a small directory are kept without room to
// spare: what the read asked for ahead would stay touched in the heap, a
// page a listing where "L" keeps thousands.
constexpr std::size_t kFewNames = 256 << 10;
// The most room kept from one read for the next.
constexpr std::size_t kKeptRoom = 64 << 10;

}  // namespace

FixedString<12> HostListing::DosName(std::size_t at) const {
  if (entries[at].form == kAliasPending) GiveAliases();
  return DosNameOf(HostName(at), entries[at].form);
}

bool HostListing::GiveNames(bool derive) const {
  std::vector<std::uint32_t> dos = PlaceTableFor(entries.size()), alias;
  bool pending = GiveDosNames(
      entries.size(), [&](std::size_t i) { return HostName(i); },
      [&](std::size_t i) { __builtin_prefetch(names.data() + entries[i].nameAt); },
      [&](std::size_t i) -> std::uint8_t& { return entries[i].form; }, dos, alias, derive);
  byDosName.swap(dos);
  byAlias.swap(alias);
  return pending;
}

void HostListing::GiveAliases() const {
  if (aliasesPending) aliasesPending = GiveNames(true);
}

int HostListing::Find(std::string_view component) const {
  if (entries.empty()) return -1;
  for (const GivenName& name : given) {
    if (SameWithoutCase(name.dosName, component)) return FindHost(name.hostName);
  }
  std::uint32_t hash = HashOf(component);
  // Only a component with a tilde can be an alias: the others are never
  // made.
  bool tilde = component.find('~') != std::string_view::npos;
  std::size_t dos = PlaceSlot(byDosName, hash, [&](std::uint32_t at) {
    if (entries[at].form == kUpperForm) return SameWithoutCase(HostName(at), component);
    return tilde && entries[at].form == kPlainAlias && SameWithoutCase(DosName(at).View(), component);
  });
  if (byDosName[dos] != 0) return static_cast<int>(byDosName[dos] - 1);
  if (std::uint64_t key = tilde ? DerivedKeyOfText(component) : 0; key != 0) {
    GiveAliases();
    const std::vector<std::uint32_t>& table = byAlias.empty() ? byDosName : byAlias;
    std::uint32_t derived = table[PlaceSlot(table, SlotHashOf(key), [&](std::uint32_t at) {
      std::uint32_t form = entries[at].form;
      return form > kPlainAlias && form <= kLastDerived && DerivedKeyOf(HostName(at), form) == key;
    })];
    if (derived != 0) return static_cast<int>(derived - 1);
  }
  // A long name is itself where it is shown so, even past the last alias.
  auto named = [&](int at) {
    if (at < 0) return at;
    if (entries[at].form == kAliasPending) {
      if (ShowsLong(at, true)) return at;
      GiveAliases();
    }
    return entries[at].form != kNoDosName || ShowsLong(at, true) ? at : -1;
  };
  // Names are shown and stored in capitals: such a text binds to none of
  // twins in case, so a twin made later never takes a name shown. One in
  // the host's own spelling of small letters finds its name, as a source
  // list's sub/x.qc finds sub beside SUB.
  bool lower = std::any_of(component.begin(), component.end(), [](char c) { return c >= 'a' && c <= 'z'; });
  if (int exact = lower ? FindHost(component) : -1; exact >= 0) return named(exact);
  // A valid 8.3 form that no DOS name holds fits no other host name: the
  // host name it would fit was given that DOS name, or shares its plain
  // form with another and so names nothing. Components are path parts,
  // never longer than a ShellString holds.
  if (component.size() <= 12 && IsValidDosName(UpperText(ShellString(component)).View())) return -1;
  // Two names equal to it without case: neither is sure, so nothing.
  CaseMatches matches = FindWithoutCase(component);
  if (matches.count != 1) return -1;
  // Its shown name, asked for next, need not look for twins again.
  knownUnique = matches.first;
  return named(matches.first);
}

HostListing::CaseMatches HostListing::FindWithoutCase(std::string_view text) const {
  CaseMatches matches;
  if (entries.empty() || text.empty() || text.find('\0') != std::string_view::npos) return matches;
  // A file is searched for and then opened by the same name, in the host's
  // spelling or in capitals: one look, as the matches are those of the
  // text without case.
  if (SameWithoutCase(text, lastText.View())) return lastMatches;
  lastText = text;
  lastMatches = FindWithoutCaseAnew(text);
  return lastMatches;
}

HostListing::CaseMatches HostListing::FindWithoutCaseAnew(std::string_view text) const {
  CaseMatches matches;
  // Past a share of lookups the table of every name pays for itself: a
  // listing of the Quake directory is asked for every long name in it.
  // A slot holds the hash beside the place: names that share long
  // beginnings are told apart without being compared.
  if (byFolded.empty() && ++slowLookups > entries.size() / 64 + 8) {
    byFolded.assign(PlaceTableSize(entries.size()), 0);
    std::size_t mask = byFolded.size() - 1;
    // Twins in case meet on the way to a slot: known from here on.
    for (std::size_t i = 0; i < entries.size(); i++) {
      std::uint32_t hash = HashOf(HostName(i));
      std::size_t at = hash & mask;
      for (; byFolded[at] != 0; at = (at + 1) & mask) {
        std::size_t other = (byFolded[at] & 0xFFFFFFFFu) - 1;
        if (byFolded[at] >> 32 == hash && SameWithoutCase(HostName(other), HostName(i))) {
          twins.push_back(static_cast<std::uint32_t>(other));
          twins.push_back(static_cast<std::uint32_t>(i));
        }
      }
      byFolded[at] = std::uint64_t{hash} << 32 | (i + 1);
    }
    std::sort(twins.begin(), twins.end());
  }
  auto take = [&](std::size_t at) {
    if (matches.count++ == 0) matches.first = static_cast<int>(at);
  };
  if (!byFolded.empty()) {
    std::size_t mask = byFolded.size() - 1;
    std::uint32_t hash = HashOf(text);
    for (std::size_t at = hash & mask; byFolded[at] != 0 && matches.count < 2; at = (at + 1) & mask) {
      std::size_t place = (byFolded[at] & 0xFFFFFFFFu) - 1;
      if (byFolded[at] >> 32 == hash && SameWithoutCase(HostName(place), text)) take(place);
    }
    return matches;
  }
  // The entries lie in byte order: those that begin as it does in some
  // case lie in runs, followed byte by byte (a letter splits a run in two
  // at most), as few as the names that fit so far. A name's byte at i,
  // its NUL past its end, where a shorter name sorts: every name of a run
  // is as long as the bytes it matched, as no host name holds a NUL.
  auto byteAt = [&](const HostDirEntry& e, std::size_t i) {
    return static_cast<int>(static_cast<unsigned char>(names[e.nameAt + i]));
  };
  using Run = std::pair<std::size_t, std::size_t>;
  std::vector<Run> runs{{0, entries.size()}}, next;
  for (std::size_t i = 0; i < text.size() && !runs.empty(); i++) {
    int upper = static_cast<unsigned char>(UpperChar(text[i]));
    int cases[2] = {upper, upper + 0x20};
    next.clear();
    for (auto [low, high] : runs) {
      for (int c : std::span(cases, upper >= 'A' && upper <= 'Z' ? 2 : 1)) {
        auto begin = entries.begin() + low, end = entries.begin() + high;
        auto from = std::partition_point(begin, end, [&](const HostDirEntry& e) { return byteAt(e, i) < c; });
        auto to = std::partition_point(from, end, [&](const HostDirEntry& e) { return byteAt(e, i) == c; });
        if (from != to) next.emplace_back(from - entries.begin(), to - entries.begin());
      }
    }
    runs.swap(next);
  }
  // A run's shortest name comes first: the one of the text's length.
  for (auto [low, high] : runs) {
    if (names[entries[low].nameAt + text.size()] == '\0') take(low);
  }
  return matches;
}

bool HostListing::ShowsLong(std::size_t at, bool unique, ShellString* shown) const {
  std::uint32_t form = entries[at].form;
  if (form == kUpperForm) return false;
  std::string_view host = HostName(at);
  // An 8.3 name in any case keeps the DOS name of the rule, as it always did.
  if (form != kPlainAlias && host.size() <= 12 && PlainFormOf(host).form == kUpperForm) return false;
  ShellString text;
  if (!LongNameShown(host, utf8, shown ? &text : nullptr)) return false;
  // Twins in case share their plain form, so a name that has it has none.
  unique = unique || form == kPlainAlias || static_cast<int>(at) == knownUnique;
  if (!unique) {
    unique = byFolded.empty() ? FindWithoutCase(host).count <= 1
                              : !std::binary_search(twins.begin(), twins.end(), static_cast<std::uint32_t>(at));
  }
  if (!unique) return false;
  if (shown) *shown = text;
  return true;
}

ShellString HostListing::ReportedName(std::size_t at) const {
  for (const GivenName& name : given) {
    if (name.shown && name.hostName == HostName(at)) return ShellString(name.dosName);
  }
  return ShownName(at);
}

ShellString HostListing::ShownName(std::size_t at) const {
  ShellString shown;
  if (ShowsLong(at, false, &shown)) return shown;
  return ShellString(DosName(at).View());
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

HostDirectoryCache::Held::value_type* HostDirectoryCache::FindHeld(const std::string& hostDir) {
  for (Held::value_type* held : recent_) {
    if (held && held->first == hostDir) return held;
  }
  auto found = cache_.find(hostDir);
  if (found == cache_.end()) return nullptr;
  recent_[1] = recent_[0];
  recent_[0] = &*found;
  return &*found;
}

const HostListing* HostDirectoryCache::Get(const std::string& hostDir) {
  Held::value_type* found = FindHeld(hostDir);
  if (found && found->second.checkedIn == checks_) {
    found->second.usedInCall = call_;
    return &found->second.listing;
  }

  os::DirectoryStamp stamp;
  if (found) {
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

  // The names as the directory gives them, each ended by its NUL, with
  // their lengths: kept so, they are never copied into host order.
  std::vector<std::uint8_t>& lengths = lengths_;
  bool anyDirectory = true;
  if (!os::ReadDirectory(hostDir, read_, lengths, stamp, anyDirectory)) return nullptr;
  reads_++;
  std::size_t count = lengths.size();
  // Eight bytes can be read past every name, for its keys.
  read_.append(8, '\0');
  // A small directory's names are read into the room kept for the next
  // read and copied out at their size; a large one's keep the room asked
  // for ahead, untouched past them.
  std::string names;
  if (read_.size() < kFewNames) {
    names.assign(read_.data(), read_.size());
    if (read_.capacity() > kKeptRoom) std::string().swap(read_);
  } else {
    names.swap(read_);
    std::string().swap(read_);
  }
  HostEntries entries;
  {
    // The names sorted in the room of the entries: an entry takes no more
    // than the keyed name it is made of, and the one in hand is read
    // before it is written over.
    static_assert(sizeof(HostDirEntry) <= sizeof(KeyedName));
    unsigned char* room = entries.Work(count * sizeof(KeyedName));
    for (std::size_t i = 0, at = 0; i < count; i++) {
      std::uint32_t offset = static_cast<std::uint32_t>(at);
      new (room + i * sizeof(KeyedName)) KeyedName{KeyAt(names.data() + at), offset, lengths[i]};
      at += NameAt(names.data() + at, lengths[i]).size() + 1;
    }
    // Kept for the next read, unless a large directory's.
    if (lengths.capacity() > kKeptRoom) std::vector<std::uint8_t>().swap(lengths);
    KeyedName* keyed = std::launder(reinterpret_cast<KeyedName*>(room));
    SortHostNames(keyed, keyed + count, 0, names);
    for (std::size_t i = 0; i < count; i++) {
      HostDirEntry entry{keyed[i].at, 0, keyed[i].length};
      std::memcpy(room + i * sizeof(HostDirEntry), &entry, sizeof entry);
    }
    entries.Settle(count);
  }
  HostListing fresh;
  fresh.names = std::move(names);
  fresh.entries = std::move(entries);
  // The derived aliases wait until one is asked for: with long names
  // shown whole, most directories never need them.
  fresh.aliasesPending = fresh.GiveNames(false);
  fresh.anyDirectory = anyDirectory;
  fresh.utf8 = utf8_;

  if (!found) {
    MakeRoom();
    found = &*cache_.emplace(hostDir, Cached()).first;
  }
  Cached& c = found->second;
  heldBytes_ -= c.bytes;
  c.stamp = stamp;
  c.settled = ListingSettled(now, stamp.modifiedNs) && ListingSettled(now, stamp.changedNs);
  c.checkedIn = checks_;
  c.usedInCall = call_;
  c.bytes = hostDir.size() + fresh.names.size() + count * sizeof(HostDirEntry) +
            (fresh.byDosName.size() + fresh.byAlias.size()) * sizeof(std::uint32_t) + sizeof(Cached);
  heldBytes_ += c.bytes;

  if (!c.listing.entries.empty()) fresh.given = GivenNames(c.listing, fresh);
  for (const HostListing::GivenName& name : fresh.given) {
    c.bytes += sizeof(name) + name.hostName.size();
    heldBytes_ += sizeof(name) + name.hostName.size();
  }
  c.listing = std::move(fresh);
  return &c.listing;
}

void HostDirectoryCache::SetUtf8(bool on) {
  if (on == utf8_) return;
  utf8_ = on;
  cache_.clear();
  std::fill(std::begin(recent_), std::end(recent_), nullptr);
  heldBytes_ = 0;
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
  std::fill(std::begin(recent_), std::end(recent_), nullptr);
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
