#pragma once

#include <algorithm>
#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "dos/dos_aliases.h"
#include "dos/name_table.h"

// The DOS names of a whole directory at the speed a directory of hundreds
// of thousands of names needs: derived aliases as numbers (keys) that a
// table finds, the names asked for from memory ahead of their use, and
// GiveDosNames, which names them all in a few passes. The rule itself is
// in dos/dos_aliases.h.

inline std::uint64_t Mix64(std::uint64_t x) {
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9u;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBu;
  return x ^ (x >> 31);
}

// What a derived alias keeps of the name, as a number: one or two
// characters of the base and up to three of the extension, six bits each.
inline constexpr std::array<std::uint8_t, 256> kCharCodes = [] {
  std::array<std::uint8_t, 256> table{};
  std::uint8_t next = 1;
  for (int c = 0; c < 256; c++) {
    if (kDosNameChars[c]) table[c] = next++;
  }
  return table;
}();

inline std::uint64_t FamilyCode(std::string_view prefix, std::string_view ext) {
  std::uint64_t code = prefix.size();
  for (char c : prefix) code = code << 6 | kCharCodes[static_cast<unsigned char>(c)];
  code = code << 2 | ext.size();
  for (char c : ext) code = code << 6 | kCharCodes[static_cast<unsigned char>(c)];
  return code << (6 * (3 - ext.size()) + 6 * (2 - prefix.size()));
}

// The family of a name: what its derived aliases keep of it. Derived
// aliases of two families never meet.
inline std::uint64_t FamilyOf(const PlainForm& plain) { return FamilyCode(plain.Prefix(), plain.Ext()); }

// The same family as another number, not that of a key: its bytes as
// they lie, taken at once, as every name of a directory is grouped by it.
// Never 0, as every prefix holds a character.
inline std::uint64_t FamilyGroupOf(const PlainForm& plain) {
  std::uint16_t prefix;
  std::uint32_t ext = 0;
  std::memcpy(&prefix, plain.text, 2);
  std::memcpy(&ext, plain.text + plain.extAt, 3);
  std::uint64_t prefixBytes = prefix & ((std::uint32_t{1} << (8 * plain.prefixLength)) - 1);
  std::uint64_t extBytes = ext & ((std::uint64_t{1} << (8 * plain.extLength)) - 1);
  return prefixBytes << 32 | extBytes << 8 | plain.extLength << 2 | plain.prefixLength;
}

// A derived alias as one number: its family, its tilde number, its digits.
inline std::uint64_t DerivedKey(std::uint64_t family, std::uint32_t number, std::uint32_t digits) {
  return family << 24 | static_cast<std::uint64_t>(number - 2) << 21 | digits;
}

// The key of a name typed in the shape of a derived alias, in any letter
// case; 0 for any other name.
inline std::uint64_t DerivedKeyOfText(std::string_view text) {
  DerivedAliasText alias;
  if (!ReadDerivedAlias(text, alias)) return 0;
  return DerivedKey(FamilyCode(alias.Prefix(), alias.Ext()), alias.number, alias.digits);
}

// The key of the derived alias an entry holds.
inline std::uint64_t DerivedKeyOf(std::string_view hostName, std::uint32_t form) {
  return DerivedKey(FamilyOf(PlainFormOf(hostName)), form, DerivedDigits(NameHash(hostName), form));
}

// Where a table of derived aliases puts a key.
inline std::uint32_t SlotHashOf(std::uint64_t key) { return static_cast<std::uint32_t>(Mix64(key)); }

// The family number of every name of a directory: a byte each while it
// has fewer than 255 families, as most have, so that a large directory
// holds a byte a name for them, not four.
class FamilyNumbers {
 public:
  void Resize(std::size_t count) { bytes_.assign(count, 0); }
  bool Empty() const { return bytes_.empty() && words_.empty(); }
  void Set(std::size_t i, std::uint32_t family) {
    if (words_.empty()) {
      if (family < kWide) {
        bytes_[i] = static_cast<std::uint8_t>(family);
        return;
      }
      words_.assign(bytes_.begin(), bytes_.end());
      std::vector<std::uint8_t>().swap(bytes_);
    }
    words_[i] = family;
  }
  std::uint32_t operator[](std::size_t i) const { return words_.empty() ? bytes_[i] : words_[i]; }
  // each(i, family) for every name in turn, the form of the numbers asked
  // once.
  template <typename Each>
  void ForEach(const Each& each) const {
    if (words_.empty()) {
      for (std::size_t i = 0; i < bytes_.size(); i++) each(i, std::uint32_t{bytes_[i]});
    } else {
      for (std::size_t i = 0; i < words_.size(); i++) each(i, words_[i]);
    }
  }
  // A byte a name of what map gives each number (below 256), in the room
  // of the bytes where they are bytes; none are left.
  template <typename Map>
  std::vector<std::uint8_t> TakeMapped(const Map& map) {
    std::vector<std::uint8_t> mapped;
    if (words_.empty()) {
      mapped.swap(bytes_);
      for (std::uint8_t& b : mapped) b = static_cast<std::uint8_t>(map(b));
    } else {
      mapped.resize(words_.size());
      for (std::size_t i = 0; i < words_.size(); i++) mapped[i] = static_cast<std::uint8_t>(map(words_[i]));
    }
    std::vector<std::uint32_t>().swap(words_);
    return mapped;
  }
  void Clear() {
    std::vector<std::uint8_t>().swap(bytes_);
    std::vector<std::uint32_t>().swap(words_);
  }

 private:
  static constexpr std::uint32_t kWide = 0xFF;
  std::vector<std::uint8_t> bytes_;
  std::vector<std::uint32_t> words_;
};

// Gives the DOS names of a directory by the rule in dos/dos_aliases.h.
//
// hostAt(i) is the host name of place i, askFor(i) asks for it ahead of
// its use; formAt(i), a byte or wider, gets its form (kUpperForm,
// kPlainAlias, the number of its derived alias or kNoDosName). byDosName, made by PlaceTableFor(count),
// then finds the places of upper-case forms and plain aliases by their
// DOS names (a shared form finds a place whose form is another, that is
// nothing); byAlias those of derived aliases, by SlotHashOf(their key),
// or, left empty, byDosName holds them too.
//
// Without derive, the names that share their plain form get kAliasPending
// and nothing else is done for them: their derived aliases, the most of
// the work in a directory of many names alike, wait until one is needed,
// and a call with derive then gives every name its form again. True
// where names were left so.
template <typename HostAt, typename AskFor, typename FormAt>
bool GiveDosNames(std::size_t count, const HostAt& hostAt, const AskFor& askFor, const FormAt& formAt,
                  std::vector<std::uint32_t>& byDosName, std::vector<std::uint32_t>& byAlias, bool derive = true) {
  constexpr std::size_t kNameAhead = 32;
  // Marks beside a form while the names are given, in a byte with it: no
  // form in hand then has these bits (kNoDosName is set last).
  constexpr std::uint32_t kShared = 0x40;  // another name has the same plain form
  byAlias.clear();
  // The hash of every name's plain form is kept only as a byte, a tag
  // that tells most names in the table apart: a directory of hundreds of
  // thousands of names holds a byte a name, not four. Small directories,
  // most of those "L" reads, need no room from the heap for them.
  constexpr std::size_t kSmall = 64;
  bool few = count <= kSmall;
  std::uint8_t fewTags[kSmall] = {};
  std::vector<std::uint8_t> manyTags(few ? 0 : count);
  std::uint8_t* tags = few ? fewTags : manyTags.data();
  auto tagOf = [](std::uint32_t hash) { return static_cast<std::uint8_t>(hash >> 24); };
  // The family of every name (what its derived aliases keep of it), for
  // the derived aliases: a number for each family met. A small directory
  // finds them only once a name is seen to share its plain form, which
  // most never do, going through the names before it again; a large one,
  // where that would be a second pass over thousands, as it goes.
  FamilyNumbers familyAt;
  if (!few) familyAt.Resize(count);
  std::vector<std::uint64_t> families;
  std::vector<std::uint32_t> familySlots;
  auto familyOf = [&](std::uint64_t family) {
    if ((families.size() + 1) * 2 > familySlots.size()) {
      familySlots.assign(std::max<std::size_t>(16, familySlots.size() * 2), 0);
      for (std::size_t f = 0; f < families.size(); f++) {
        std::size_t mask = familySlots.size() - 1, at = SlotHashOf(families[f]) & mask;
        while (familySlots[at] != 0) at = (at + 1) & mask;
        familySlots[at] = static_cast<std::uint32_t>(f + 1);
      }
    }
    std::size_t mask = familySlots.size() - 1;
    for (std::size_t at = SlotHashOf(family) & mask;; at = (at + 1) & mask) {
      if (familySlots[at] == 0) {
        families.push_back(family);
        familySlots[at] = static_cast<std::uint32_t>(families.size());
      }
      if (families[familySlots[at] - 1] == family) return familySlots[at] - 1;
    }
  };
  std::uint64_t lastFamily = 0;
  std::uint32_t lastFamilyId = 0;
  auto noteFamily = [&](std::size_t i, const PlainForm& plain) {
    std::uint64_t family = FamilyGroupOf(plain);
    if (family != lastFamily) {
      lastFamily = family;
      lastFamilyId = familyOf(family);
    }
    familyAt.Set(i, lastFamilyId);
  };
  // A small directory's names before upTo have been looked at without
  // their families.
  auto startFamilies = [&](std::size_t upTo) {
    if (!familyAt.Empty()) return;
    familyAt.Resize(count);
    for (std::size_t i = 0; i < upTo; i++) {
      if (i + kNameAhead < upTo) askFor(i + kNameAhead);
      noteFamily(i, PlainFormOf(hostAt(i)));
    }
  };
  auto plainOf = [&](std::uint32_t place) { return PlainFormOf(hostAt(place)); };
  std::size_t shared = 0;
  std::vector<std::uint32_t> shaped;  // names in the shape of a derived alias
  auto share = [&](std::uint32_t place) {
    if ((formAt(place) & kShared) == 0) shared++;
    formAt(place) |= kShared;
  };
  // Names in host order mostly share their plain form with the name
  // before, where they share one at all: those are marked, and take the
  // slot of the one before without a search.
  constexpr std::uint32_t kAsBefore = 0x80;
  char lastText[12];
  std::size_t lastLength = 0;
  // The same text in the same form is of the same family (A~1.QC is of
  // the family "A~" as a host name, of "A" as the alias of a long name).
  std::uint32_t lastForm = kNoDosName;
  std::size_t lastTextAt = 0;
  // Each name is put in the table a few names after its plain form is
  // made, its slot asked for from memory in between: filling the table of
  // a large directory otherwise waits on memory for every name.
  // A few names of a small directory are not waited for at all.
  constexpr std::size_t kSlotAhead = 16;
  std::size_t ahead = std::min(count, kSlotAhead);
  std::uint32_t hashAhead[kSlotAhead];
  std::size_t mask = byDosName.size() - 1;
  std::uint32_t lastOwner = 0;
  std::size_t plainSlots = 0;
  for (std::size_t i = 0; i < count + ahead; i++) {
    if (i >= ahead) {
      std::uint32_t place = static_cast<std::uint32_t>(i - ahead);
      std::size_t sharedBefore = shared;
      if (formAt(place) & kShared) {
        // straight to the derived aliases
      } else if (formAt(place) & kAsBefore) {
        formAt(place) &= ~kAsBefore;
        share(lastOwner);
        share(place);
      } else {
        std::uint32_t hash = hashAhead[place % kSlotAhead];
        std::uint8_t tag = tagOf(hash);
        tags[place] = tag;
        std::uint32_t& slot = byDosName[PlaceSlot(byDosName, hash, [&](std::uint32_t at) {
          return tags[at] == tag && plainOf(at).View() == plainOf(place).View();
        })];
        if (slot == 0) {
          slot = place + 1;
          lastOwner = place;
          plainSlots++;
        } else {
          lastOwner = slot - 1;
          share(lastOwner);
          share(place);
        }
      }
      if (few && shared != sharedBefore) startFamilies(std::min(i, count));
    }
    if (i >= count) continue;
    if (i + kNameAhead < count) askFor(i + kNameAhead);
    PlainForm plain = PlainFormOf(hostAt(i));
    std::string_view text = plain.View();
    bool asBefore = i > 0 && text == std::string_view(lastText, lastLength);
    if (few && (asBefore || plain.aliasShape)) startFamilies(i);
    if (!familyAt.Empty()) {
      if (asBefore && plain.form == lastForm) {
        familyAt.Set(i, familyAt[lastTextAt]);
      } else {
        noteFamily(i, plain);
      }
    }
    if (plain.aliasShape) shaped.push_back(static_cast<std::uint32_t>(i));
    if (asBefore) {
      formAt(i) = plain.form | kAsBefore;
      continue;
    }
    formAt(i) = plain.form;
    std::uint32_t hash = HashOf(text);
    hashAhead[i % kSlotAhead] = hash;
    __builtin_prefetch(&byDosName[hash & mask]);
    std::memcpy(lastText, plain.text, sizeof lastText);
    lastLength = plain.length;
    lastForm = plain.form;
    lastTextAt = i;
  }
  std::vector<std::uint8_t>().swap(manyTags);
  // A name in the shape of a derived alias claims that alias from every
  // other name of the family it reads as, and keeps it only where none of
  // them derives it: then it names that name or nothing, whatever comes
  // and goes beside it.
  struct Claim {
    std::uint32_t family, number, digits, place;
    auto operator<=>(const Claim&) const = default;
  };
  std::vector<Claim> claims;
  for (std::uint32_t place : shaped) {
    DerivedAliasText alias;
    ReadDerivedAlias(hostAt(place), alias);
    PlainForm read = plainOf(place);
    read.prefixLength = alias.prefixLength;
    claims.push_back({familyOf(FamilyGroupOf(read)), alias.number, alias.digits, place});
  }
  if (!claims.empty()) {
    std::sort(claims.begin(), claims.end());
    // The tilde numbers claimed in each family, a bit each.
    std::vector<std::uint16_t> claimedNumbers(families.size(), 0);
    for (const Claim& c : claims) claimedNumbers[c.family] |= static_cast<std::uint16_t>(1u << c.number);
    familyAt.ForEach([&](std::size_t i, std::uint32_t family) {
      if (claimedNumbers[family] == 0) return;
      std::uint64_t hash = NameHash(hostAt(i));
      for (std::uint32_t number = 2; number <= kLastDerived; number++) {
        if ((claimedNumbers[family] >> number & 1) == 0) continue;
        Claim wanted{family, number, DerivedDigits(hash, number), 0};
        for (auto c = std::lower_bound(claims.begin(), claims.end(), wanted);
             c != claims.end() && c->family == family && c->number == number && c->digits == wanted.digits; ++c) {
          if (c->place != i) share(c->place);
        }
      }
    });
  }
  if (shared == 0) return false;
  if (!derive) {
    for (std::size_t i = 0; i < count; i++) {
      if (formAt(i) & kShared) formAt(i) = kAliasPending;
    }
    return true;
  }
  std::vector<std::uint32_t>().swap(familySlots);

  // The names whose derived aliases may meet those of the names that need
  // one: all of the same family. Families are apart in every alias, so
  // each is done on its own, its names grouped in host order: a directory
  // of many names alike holds the work for its largest family alone.
  std::vector<std::uint32_t> firstOf(families.size() + 1, 0);
  familyAt.ForEach([&](std::size_t i, std::uint32_t family) {
    if (formAt(i) & kShared) firstOf[family] = 1;
  });
  familyAt.ForEach([&](std::size_t, std::uint32_t family) {
    if (firstOf[family] != 0) firstOf[family]++;
  });
  // Counts (plus 1) to starts: a family with names to give aliases to
  // ends where the next one starts.
  std::size_t grouped = 0;
  std::vector<std::uint8_t> active(families.size(), 0);
  for (std::size_t f = 0; f < families.size(); f++) {
    std::size_t n = firstOf[f] != 0 ? firstOf[f] - 1 : 0;
    active[f] = firstOf[f] != 0;
    firstOf[f] = static_cast<std::uint32_t>(grouped);
    grouped += n;
  }
  firstOf[families.size()] = static_cast<std::uint32_t>(grouped);
  // With few families to do, as where a directory is many names alike,
  // the names of each are found when it is done, from a byte a name that
  // tells its family among those: the names of all of them are not held
  // at once beside the work for the largest.
  constexpr std::size_t kFewFamilies = 16;
  std::size_t toDo = 0;
  for (std::size_t f = 0; f < families.size(); f++) {
    if (active[f]) {
      toDo++;
      active[f] = static_cast<std::uint8_t>(toDo <= kFewFamilies ? toDo : 0xFF);
    }
  }
  bool byByte = toDo <= kFewFamilies;
  std::vector<std::uint8_t> familyByte;
  std::vector<std::uint32_t> group;
  if (byByte) {
    familyByte = familyAt.TakeMapped([&](std::uint32_t family) { return active[family]; });
  } else {
    group.resize(grouped);
    std::vector<std::uint32_t> fill(firstOf.begin(), firstOf.end() - 1);
    familyAt.ForEach([&](std::size_t i, std::uint32_t family) {
      if (active[family]) group[fill[family]++] = static_cast<std::uint32_t>(i);
    });
  }
  familyAt.Clear();
  // The derived aliases share the table of plain forms where it has room
  // for as many as there are names that want one (a lookup tells them
  // apart by their forms): a directory of many names alike holds one
  // table, not two.
  std::vector<std::uint32_t>* into = &byDosName;
  if ((plainSlots + shared) * 5 > byDosName.size() * 4) {
    byAlias = PlaceTableFor(shared);
    into = &byAlias;
  }
  // Room for the largest family from the start: grown family by family,
  // each would hold its old room and its new at once, the peak of a large
  // directory's reading. Room reserved and not used is never touched.
  std::size_t largest = 0;
  for (std::size_t f = 0; f < families.size(); f++) {
    if (active[f]) largest = std::max<std::size_t>(largest, firstOf[f + 1] - firstOf[f]);
  }
  std::vector<std::uint64_t> hashOf;
  std::vector<std::uint32_t> table;
  std::vector<std::uint8_t> formOf;
  std::vector<std::uint32_t> openAt, stillOpenAt;
  hashOf.reserve(largest);
  formOf.reserve(largest);
  table.reserve(std::max<std::size_t>(16, largest + largest / 4 + 1));
  // The names of a family in host order, each with its place, asked for
  // ahead: a family's names lie all over a large directory.
  auto forEachMember = [&](std::size_t f, const auto& each) {
    if (!byByte) {
      const std::uint32_t* places = group.data() + firstOf[f];
      std::size_t n = firstOf[f + 1] - firstOf[f];
      for (std::size_t m = 0; m < n; m++) {
        if (m + kNameAhead < n) askFor(places[m + kNameAhead]);
        each(m, places[m]);
      }
      return;
    }
    std::uint32_t found[kNameAhead];
    std::size_t got = 0, m = 0;
    auto take = [&] {
      for (std::size_t k = 0; k < got; k++) askFor(found[k]);
      for (std::size_t k = 0; k < got; k++) each(m++, found[k]);
      got = 0;
    };
    const std::uint8_t mine = active[f];
    for (std::size_t i = 0; i < count; i++) {
      if (familyByte[i] != mine) continue;
      found[got++] = static_cast<std::uint32_t>(i);
      if (got == kNameAhead) take();
    }
    take();
  };
  // A bit for the digits of every key asked about: most other names are
  // told apart by their digits alone.
  std::vector<std::uint64_t> filter(1024);
  for (std::size_t f = 0; f < families.size(); f++) {
    if (!active[f]) continue;
    // The names' forms are worked on beside their hashes, and given back
    // when the family is done: the names are gone through twice, not once
    // a number.
    std::size_t n = firstOf[f + 1] - firstOf[f], stillOpen = 0;
    std::uint32_t firstPlace = 0;
    hashOf.resize(n);
    formOf.resize(n);
    forEachMember(f, [&](std::size_t m, std::uint32_t place) {
      if (m == 0) firstPlace = place;
      hashOf[m] = NameHash(hostAt(place));
      formOf[m] = static_cast<std::uint8_t>(formAt(place));
      stillOpen += (formOf[m] & kShared) != 0;
    });
    auto open = [&](std::size_t m) { return (formOf[m] & kShared) != 0; };
    // Past the first number few names are still open: those are listed
    // (in order, as the first with a key takes its slot), not looked for
    // among all.
    auto forEachOpen = [&](std::uint32_t number, const auto& each) {
      if (number == 2) {
        for (std::size_t m = 0; m < n; m++) {
          if (open(m)) each(m);
        }
      } else {
        for (std::uint32_t m : openAt) each(m);
      }
    };
    for (std::uint32_t number = 2; number <= kLastDerived && stillOpen != 0; number++) {
      auto digitsOf = [&](std::size_t m) { return DerivedDigits(hashOf[m], number); };
      // The digits of the names still without a DOS name, each with how
      // often a name of the family derives them: a slot holds the digits
      // + 1 over that count (1, or 2 for more), or 0 when free. As many
      // slots as that needs, not a power of two: the table of a family of
      // many thousands of names is there at the peak of a large
      // directory's reading.
      std::size_t slots = std::max<std::size_t>(16, stillOpen + stillOpen / 4 + 1);
      table.assign(slots, 0);
      std::fill(filter.begin(), filter.end(), 0);
      auto slotOf = [&](std::uint32_t digits) -> std::uint32_t& {
        std::uint32_t wanted = (digits + 1) << 2;
        std::size_t at = static_cast<std::size_t>((std::uint64_t{SlotHashOf(digits)} * slots) >> 32);
        for (;; at = at + 1 == slots ? 0 : at + 1) {
          if (table[at] == 0 || (table[at] & ~3u) == wanted) return table[at];
        }
      };
      forEachOpen(number, [&](std::size_t m) {
        std::uint32_t digits = digitsOf(m);
        filter[(digits & 0xFFFF) >> 6] |= std::uint64_t{1} << (digits & 63);
        std::uint32_t& slot = slotOf(digits);
        slot = slot == 0 ? (digits + 1) << 2 | 1 : (slot & ~3u) | 2;
      });
      // Every other name of the family counts too, whether it has a DOS
      // name already or not: one that has its plain form now may lose it
      // to a new sibling, and then wants this alias.
      for (std::size_t m = 0; m < n; m++) {
        if (open(m)) continue;
        std::uint32_t digits = digitsOf(m);
        if ((filter[(digits & 0xFFFF) >> 6] >> (digits & 63) & 1) == 0) continue;
        if (std::uint32_t& slot = slotOf(digits); slot != 0) slot = (slot & ~3u) | 2;
      }
      // So does a host name that is this alias, whether it has itself or not.
      for (auto c = std::lower_bound(claims.begin(), claims.end(), Claim{static_cast<std::uint32_t>(f), number, 0, 0});
           c != claims.end() && c->family == f && c->number == number; ++c) {
        if (std::uint32_t& slot = slotOf(c->digits); slot != 0) slot = (slot & ~3u) | 2;
      }
      stillOpenAt.clear();
      forEachOpen(number, [&](std::size_t m) {
        if ((slotOf(digitsOf(m)) & 3) == 1) {
          formOf[m] = static_cast<std::uint8_t>(number);
          stillOpen--;
        } else {
          stillOpenAt.push_back(static_cast<std::uint32_t>(m));
        }
      });
      openAt.swap(stillOpenAt);
    }
    std::uint64_t family = FamilyOf(plainOf(firstPlace));
    forEachMember(f, [&](std::size_t m, std::uint32_t place) {
      std::uint32_t form = formOf[m];
      if (form & kShared) {
        formAt(place) = kNoDosName;  // no alias of its own left
      } else if (form != kUpperForm && form != kPlainAlias) {
        formAt(place) = form;
        std::uint64_t key = DerivedKey(family, form, DerivedDigits(hashOf[m], form));
        PutFree(*into, SlotHashOf(key), place);
      }
    });
  }
  return false;
}
