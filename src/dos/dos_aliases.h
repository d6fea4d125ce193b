#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "dos/name_table.h"
#include "dos/shell_string.h"
#include "dos/text.h"

// The DOS name of each host name: the upper-case form when that is a valid
// 8.3 name not yet taken, otherwise a unique alias NAME~N.EXT, stable for
// the same names. The listing of a directory gives them with GiveDosNames,
// in place; MakeDosNames does the same for a list of names.

// A table, as every byte of every long name in a directory is asked about.
inline constexpr std::array<bool, 256> kDosNameChars = [] {
  std::array<bool, 256> table{};
  for (int c = 'A'; c <= 'Z'; c++) table[c] = true;
  for (int c = '0'; c <= '9'; c++) table[c] = true;
  for (char c : std::string_view("!#$%&'()-@^_`{}~")) table[static_cast<unsigned char>(c)] = true;
  return table;
}();

inline bool IsDosNameChar(unsigned char c) { return kDosNameChars[c]; }

// Each byte as an alias keeps it: its capital where DOS allows it in a
// name, else 0.
inline constexpr std::array<char, 256> kAliasChars = [] {
  std::array<char, 256> table{};
  for (int c = 0; c < 256; c++) {
    char upper = static_cast<char>(c >= 'a' && c <= 'z' ? c - 0x20 : c);
    if (kDosNameChars[static_cast<unsigned char>(upper)]) table[c] = upper;
  }
  return table;
}();

// Up to limit characters of text that DOS allows in a name, upper case.
inline FixedString<12> ValidChars(std::string_view text, std::size_t limit) {
  char kept[12];
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size() && n < limit; i++) {
    char c = kAliasChars[static_cast<unsigned char>(text[i])];
    kept[n] = c;
    n += c != 0;
  }
  return FixedString<12>(std::string_view(kept, n));
}

inline bool IsValidDosName(std::string_view name) {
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

// What an alias keeps of a host name: up to six characters of its base
// and three of its extension, those DOS allows, in capitals.
struct AliasParts {
  FixedString<12> base, ext;
};

inline AliasParts AliasPartsOf(std::string_view name) {
  while (!name.empty() && name.front() == '.') name.remove_prefix(1);
  std::size_t dot = name.rfind('.');
  AliasParts parts;
  parts.base = ValidChars(name.substr(0, dot), 6);
  if (dot != std::string_view::npos) parts.ext = ValidChars(name.substr(dot + 1), 3);
  if (parts.base.Empty()) parts.base = "_";
  return parts;
}

// The alias of that number: as much of the base as leaves room for "~N".
// part, when given, gets what the alias keeps of the base with the
// extension: aliases of one part are told apart by their numbers alone.
inline FixedString<12> AliasOf(const AliasParts& parts, unsigned number, FixedString<12>* part = nullptr) {
  char tail[12];
  std::size_t tailAt = sizeof tail;
  for (unsigned rest = number; rest != 0 || tailAt == sizeof tail; rest /= 10) {
    tail[--tailAt] = static_cast<char>('0' + rest % 10);
  }
  tail[--tailAt] = '~';
  std::size_t tailLength = sizeof tail - tailAt;
  // A tail past eight keeps all the base; the twelve cut it then.
  std::size_t kept = tailLength <= 8 ? std::min(parts.base.Length(), 8 - tailLength) : parts.base.Length();
  std::size_t extLength = parts.ext.Length();
  // Built in one buffer and cut to twelve, as a name of twelve takes it.
  char text[32];
  std::memcpy(text, parts.base.View().data(), kept);
  if (part) {
    text[kept] = '.';
    std::memcpy(text + kept + 1, parts.ext.View().data(), extLength);
    *part = std::string_view(text, kept + 1 + extLength);
  }
  std::size_t length = kept;
  std::memcpy(text + length, tail + tailAt, tailLength);
  length += tailLength;
  if (extLength != 0) {
    text[length++] = '.';
    std::memcpy(text + length, parts.ext.View().data(), extLength);
    length += extLength;
  }
  return FixedString<12>(std::string_view(text, length));
}

inline FixedString<12> DosNameOf(std::string_view hostName, std::uint32_t aliasNumber) {
  if (aliasNumber != 0) return AliasOf(AliasPartsOf(hostName), aliasNumber);
  FixedString<12> dos;
  for (char c : hostName) dos.Append(UpperChar(c));
  return dos;
}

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

// The same text where letters are taken without case.
inline bool SameWithoutCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); i++) {
    if (UpperChar(a[i]) != UpperChar(b[i])) return false;
  }
  return true;
}

// Gives the DOS names: hostAt(i) is the host name of place i in host
// order, askFor(i) asks for it ahead of its use (the names may lie in
// another order); numberAt(i), 0 on entry, gets the number of its alias, or stays 0
// where the name in capitals is its DOS name. byDosName, made by
// PlaceTableFor(count), finds each place by its DOS name afterwards.
template <typename HostAt, typename AskFor, typename NumberAt>
void GiveDosNames(std::size_t count, const HostAt& hostAt, const AskFor& askFor, const NumberAt& numberAt,
                  std::vector<std::uint32_t>& byDosName) {
  constexpr std::size_t kNameAhead = 32;
  std::vector<bool> named(count, false);
  bool tildeTaken = false;  // a host name that looks like an alias kept as it is
  // The hash folds case: that of the host name is that of its upper case.
  // Only names kept in capitals are in the table yet, so two are the same
  // DOS name where they are the same without case.
  ForEachHashed(
      count, byDosName,
      [&](std::size_t i) {
        if (i + kNameAhead < count) askFor(i + kNameAhead);
        return hostAt(i).size() > 12 ? 0u : HashOf(hostAt(i));
      },
      [&](std::size_t i, std::uint32_t hash) {
        std::string_view name = hostAt(i);
        if (name.size() > 12) return;
        FixedString<12> dos = DosNameOf(name, 0);
        if (!IsValidDosName(dos.View())) return;
        std::uint32_t& slot = byDosName[PlaceSlot(
            byDosName, hash, [&](std::uint32_t place) { return SameWithoutCase(hostAt(place), name); })];
        if (slot != 0) return;
        slot = static_cast<std::uint32_t>(i + 1);
        named[i] = true;
        if (dos.View().find('~') != std::string_view::npos) tildeTaken = true;
      });
  // Numbers go up per basis, so a directory of thousands of similar long
  // names is not searched from ~1 again for each of them. Bases that share
  // the part an alias keeps of them ("DEMO0~10" of DEMO01 and DEMO02) share
  // its numbers: every number up to the highest given under such a part is
  // taken, so a basis goes on behind it without trying them one by one.
  // An alias is thus never one given before (the part and the number make
  // it); only a host name of that form can hold it already, and without
  // one an alias goes into a free slot with no name compared, its slot
  // asked for ahead.
  constexpr std::size_t kAhead = 16;
  std::uint32_t aheadPlace[kAhead], aheadHash[kAhead];
  std::size_t pending = 0, mask = byDosName.size() - 1;
  // Names in host order mostly share their basis and part with the name
  // before: those of the last are kept, and their numbers found again only
  // where they change (only then does a table grow and move its numbers).
  NumberOfText nextOfBasis, highestOfPart;
  FixedString<12> lastBasis, lastPart;
  unsigned* nextOfLast = nullptr;
  unsigned* highestOfLast = nullptr;
  for (std::size_t i = 0; i < count; i++) {
    if (i + kNameAhead < count) askFor(i + kNameAhead);
    if (named[i]) continue;
    AliasParts parts = AliasPartsOf(hostAt(i));
    FixedString<12> basis = parts.base;
    basis.Append('.');
    basis.Append(parts.ext.View());
    if (!nextOfLast || !(basis == lastBasis)) {
      nextOfLast = &nextOfBasis[basis.View()];
      lastBasis = basis;
    }
    unsigned& next = *nextOfLast;
    for (unsigned number = next + 1;; number++) {
      FixedString<12> part;
      FixedString<12> alias = AliasOf(parts, number, &part);
      if (!highestOfLast || !(part == lastPart)) {
        highestOfLast = &highestOfPart[part.View()];
        lastPart = part;
      }
      unsigned& highest = *highestOfLast;
      if (highest >= number) {
        number = highest;  // the loop goes on at the one behind it
        continue;
      }
      std::uint32_t hash = HashOf(alias.View());
      if (tildeTaken) {
        std::uint32_t& slot = byDosName[PlaceSlot(byDosName, hash, [&](std::uint32_t place) {
          return DosNameOf(hostAt(place), numberAt(place)) == alias.View();
        })];
        if (slot != 0) continue;
        slot = static_cast<std::uint32_t>(i + 1);
      } else {
        // The one put kAhead aliases ago goes in, its slot long asked for.
        std::size_t ring = pending++ % kAhead;
        if (pending > kAhead) PutFree(byDosName, aheadHash[ring], aheadPlace[ring]);
        aheadPlace[ring] = static_cast<std::uint32_t>(i);
        aheadHash[ring] = hash;
        __builtin_prefetch(&byDosName[hash & mask]);
      }
      numberAt(i) = number;
      next = highest = number;
      break;
    }
  }
  for (std::size_t k = pending > kAhead ? pending - kAhead : 0; k < pending; k++) {
    PutFree(byDosName, aheadHash[k % kAhead], aheadPlace[k % kAhead]);
  }
}


std::vector<FixedString<12>> MakeDosNames(const std::vector<std::string_view>& sortedHostNames);
inline std::vector<FixedString<12>> MakeDosNames(const std::vector<std::string>& sortedHostNames) {
  return MakeDosNames(std::vector<std::string_view>(sortedHostNames.begin(), sortedHostNames.end()));
}
