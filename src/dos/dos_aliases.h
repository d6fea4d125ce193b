#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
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

// Up to limit characters of text that DOS allows in a name, upper case.
inline FixedString<12> ValidChars(std::string_view text, std::size_t limit) {
  FixedString<12> result;
  for (char c : text) {
    if (result.Length() == limit) break;
    c = UpperChar(c);
    if (IsDosNameChar(static_cast<unsigned char>(c))) result.Append(c);
  }
  return result;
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

std::vector<FixedString<12>> MakeDosNames(const std::vector<std::string_view>& sortedHostNames);
inline std::vector<FixedString<12>> MakeDosNames(const std::vector<std::string>& sortedHostNames) {
  return MakeDosNames(std::vector<std::string_view>(sortedHostNames.begin(), sortedHostNames.end()));
}
