#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "dos/name_table.h"
#include "dos/shell_string.h"
#include "dos/text.h"

// The DOS name of each host name, by the rule beside GiveDosNames. The
// listing of a directory gives them with GiveDosNames, in place;
// MakeDosNames does the same for a list of names.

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

// The forms of a DOS name, as an entry keeps them: the rest follows from
// the host name.
inline constexpr std::uint32_t kUpperForm = 0;   // the host name in capitals
inline constexpr std::uint32_t kPlainAlias = 1;  // NAME~1.EXT
// 2 to 9: the derived alias of that tilde number.
inline constexpr std::uint32_t kLastDerived = 9;
inline constexpr std::uint32_t kNoDosName = 0xFF;

// A hash of the exact bytes of a host name, case and all, the same on
// every host and in every version: the derived aliases stored in
// TALMEX.INI or remembered by the user are made from it.
inline std::uint64_t NameHash(std::string_view name) {
  constexpr std::uint64_t kMix = 0x9E3779B97F4A7C15u;
  std::uint64_t hash = name.size() * kMix;
  for (std::size_t at = 0; at < name.size(); at += 8) {
    std::size_t n = std::min<std::size_t>(8, name.size() - at);
    std::uint64_t chunk = 0;
    if (std::endian::native == std::endian::little && n == 8) {
      std::memcpy(&chunk, name.data() + at, 8);
    } else if (std::endian::native == std::endian::little && name.size() >= 8) {
      // The last eight bytes, those before the rest shifted out.
      std::memcpy(&chunk, name.data() + name.size() - 8, 8);
      chunk >>= 8 * (8 - n);
    } else {
      for (std::size_t i = 0; i < n; i++) chunk |= std::uint64_t{static_cast<unsigned char>(name[at + i])} << (8 * i);
    }
    hash = (hash ^ chunk) * kMix;
    hash ^= hash >> 29;
  }
  return hash;
}

inline std::uint64_t Mix64(std::uint64_t x) {
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9u;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBu;
  return x ^ (x >> 31);
}

inline constexpr std::uint32_t kDigitValues = 36 * 36 * 36 * 36;
inline constexpr std::string_view kAliasDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// The four digits of the derived alias of that number: other digits for
// every number, so that two names alike in one are most likely not in the
// next.
inline std::uint32_t DerivedDigits(std::uint64_t nameHash, std::uint32_t number) {
  std::uint64_t x = (nameHash ^ number * 0xD6E8FEB86659FD93u) * 0x9E3779B97F4A7C15u;
  x ^= x >> 32;
  return static_cast<std::uint32_t>(((x & 0xFFFFFFFFu) * kDigitValues) >> 32);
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

// A derived alias as one number: its family, its tilde number, its digits.
inline std::uint64_t DerivedKey(std::uint64_t family, std::uint32_t number, std::uint32_t digits) {
  return family << 24 | static_cast<std::uint64_t>(number - 2) << 21 | digits;
}

// The key of a name typed in the shape of a derived alias (one or two
// characters, four letters or digits, "~2" to "~9", the extension), in
// any letter case; 0 for any other name.
inline std::uint64_t DerivedKeyOfText(std::string_view text) {
  std::size_t dot = text.find('.');
  std::string_view base = text.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
  if ((base.size() != 7 && base.size() != 8) || ext.size() > 3) return 0;
  if (dot != std::string_view::npos && ext.empty()) return 0;
  std::size_t tilde = base.size() - 2;
  if (base[tilde] != '~' || base[tilde + 1] < '2' || base[tilde + 1] > '9') return 0;
  char prefix[2], extension[3];
  for (std::size_t i = 0; i < tilde - 4; i++) {
    prefix[i] = UpperChar(base[i]);
    if (!IsDosNameChar(static_cast<unsigned char>(prefix[i]))) return 0;
  }
  for (std::size_t i = 0; i < ext.size(); i++) {
    extension[i] = UpperChar(ext[i]);
    if (!IsDosNameChar(static_cast<unsigned char>(extension[i])) || extension[i] == '.') return 0;
  }
  std::uint32_t digits = 0;
  for (std::size_t i = tilde - 4; i < tilde; i++) {
    std::size_t value = kAliasDigits.find(UpperChar(base[i]));
    if (value == std::string_view::npos) return 0;
    digits = digits * 36 + static_cast<std::uint32_t>(value);
  }
  std::uint64_t family = FamilyCode(std::string_view(prefix, tilde - 4), std::string_view(extension, ext.size()));
  return DerivedKey(family, static_cast<std::uint32_t>(base[tilde + 1] - '0'), digits);
}

// The plain form of a host name, built in place: every name of a large
// directory is made so. A long name's keeps up to six characters of its
// base and three of its extension (after the last dot, dots in front
// skipped), those DOS allows, in capitals; "_" for a base with none. form
// is kUpperForm or kPlainAlias, or kNoDosName for a valid 8.3 name in the
// shape of a derived alias, which has no plain form. Its derived aliases
// keep one or two characters of its base and its extension: its family.
struct PlainForm {
  char text[12];
  std::uint8_t length = 0, prefixLength = 0, extAt = 0, extLength = 0;
  std::uint32_t form = kPlainAlias;
  std::uint64_t family = 0;
  std::string_view View() const { return std::string_view(text, length); }
  std::string_view Prefix() const { return std::string_view(text, prefixLength); }
  std::string_view Ext() const { return std::string_view(text + extAt, extLength); }
};

inline PlainForm PlainFormOf(std::string_view name) {
  PlainForm plain;
  if (name.size() <= 12) {
    // Valid as IsValidDosName has it, in the same pass as the capitals.
    bool tilde = false, valid = !name.empty();
    std::size_t dot = name.size();
    for (std::size_t i = 0; i < name.size(); i++) {
      char c = kAliasChars[static_cast<unsigned char>(name[i])];
      if (c == 0) {
        c = name[i];
        valid &= c == '.' && dot == name.size();
        dot = i;
      }
      plain.text[i] = c;
      tilde |= c == '~';
    }
    plain.length = static_cast<std::uint8_t>(name.size());
    std::size_t extLength = dot == name.size() ? 0 : name.size() - dot - 1;
    valid &= dot >= 1 && dot <= 8 && extLength <= 3 && (dot == name.size() || extLength > 0);
    if (valid) {
      std::string_view upper = plain.View();
      plain.form = tilde && DerivedKeyOfText(upper) != 0 ? kNoDosName : kUpperForm;
      plain.prefixLength = static_cast<std::uint8_t>(std::min<std::size_t>(2, dot));
      plain.extAt = static_cast<std::uint8_t>(extLength != 0 ? dot + 1 : 0);
      plain.extLength = static_cast<std::uint8_t>(extLength);
      plain.family = FamilyCode(plain.Prefix(), plain.Ext());
      return plain;
    }
  }
  while (!name.empty() && name.front() == '.') name.remove_prefix(1);
  std::size_t dot = name.rfind('.');
  std::size_t baseEnd = dot == std::string_view::npos ? name.size() : dot;
  std::size_t n = 0;
  for (std::size_t i = 0; i < baseEnd && n < 6; i++) {
    char c = kAliasChars[static_cast<unsigned char>(name[i])];
    plain.text[n] = c;
    n += c != 0;
  }
  if (n == 0) plain.text[n++] = '_';
  std::size_t baseLength = n;
  plain.text[n++] = '~';
  plain.text[n++] = '1';
  char ext[3];
  std::size_t e = 0;
  for (std::size_t i = baseEnd + 1; i < name.size() && e < 3; i++) {
    char c = kAliasChars[static_cast<unsigned char>(name[i])];
    ext[e] = c;
    e += c != 0;
  }
  if (e != 0) {
    plain.text[n++] = '.';
    plain.extAt = static_cast<std::uint8_t>(n);
    for (std::size_t i = 0; i < e; i++) plain.text[n++] = ext[i];
  }
  plain.length = static_cast<std::uint8_t>(n);
  plain.prefixLength = static_cast<std::uint8_t>(std::min<std::size_t>(2, baseLength));
  plain.extLength = static_cast<std::uint8_t>(e);
  plain.family = FamilyCode(plain.Prefix(), plain.Ext());
  return plain;
}

inline FixedString<12> DerivedAliasOf(const PlainForm& plain, std::uint64_t nameHash, std::uint32_t number) {
  FixedString<12> alias = plain.Prefix();
  std::uint32_t digits = DerivedDigits(nameHash, number);
  char text[4];
  for (int i = 3; i >= 0; i--, digits /= 36) text[i] = kAliasDigits[digits % 36];
  alias.Append(std::string_view(text, 4));
  alias.Append('~');
  alias.Append(static_cast<char>('0' + number));
  if (plain.extLength != 0) {
    alias.Append('.');
    alias.Append(plain.Ext());
  }
  return alias;
}

// The key of the derived alias an entry holds.
inline std::uint64_t DerivedKeyOf(std::string_view hostName, std::uint32_t form) {
  return DerivedKey(PlainFormOf(hostName).family, form, DerivedDigits(NameHash(hostName), form));
}

// Where a table of derived aliases puts a key.
inline std::uint32_t SlotHashOf(std::uint64_t key) { return static_cast<std::uint32_t>(Mix64(key)); }

inline FixedString<12> DosNameOf(std::string_view hostName, std::uint32_t form) {
  if (form == kUpperForm || form == kPlainAlias) return FixedString<12>(PlainFormOf(hostName).View());
  if (form <= kLastDerived) return DerivedAliasOf(PlainFormOf(hostName), NameHash(hostName), form);
  return FixedString<12>();
}

// The same text where letters are taken without case.
inline bool SameWithoutCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); i++) {
    if (UpperChar(a[i]) != UpperChar(b[i])) return false;
  }
  return true;
}

// Gives the DOS names of a directory by this rule, from its names alone:
// - A name's plain form is its upper case where that is a valid 8.3 name,
//   else NAME~1.EXT (up to six characters of the base and three of the
//   extension that DOS allows, in capitals): DPEXTE~1.QC.
// - A name has its plain form while no other name of the directory has
//   the same plain form (a sibling with the same first six characters and
//   extension, a twin in another letter case).
// - Otherwise it has a derived alias, made from the name alone: one or two
//   characters of the base, four letters or digits of a hash of the whole
//   host name, ~2 and the extension (EXZLPN~2.QC); while another name of
//   the directory derives that same ~2 alias, neither has it and each
//   tries ~3 with other digits, and so on to ~9. Past ~9 it has no DOS name.
// - A valid 8.3 host name in the shape of a derived alias has no plain
//   form: it would take a derived alias from a sibling.
// So a DOS name is given only to a name that alone can have it, whatever
// else lies beside it: while an entry exists, no other entry is ever
// given the DOS name it had. A sibling that shares a plain form takes it
// from both, and the old name then names nothing (the host's listing
// cache keeps it naming its entry for the rest of a run); the order of the
// names plays no part.
//
// hostAt(i) is the host name of place i, askFor(i) asks for it ahead of
// its use; formAt(i) gets its form (kUpperForm, kPlainAlias, the number of
// its derived alias or kNoDosName). byDosName, made by PlaceTableFor(count),
// then finds the places of upper-case forms and plain aliases by their
// DOS names (a shared form finds a place whose form is another, that is
// nothing); byAlias those of derived aliases, by SlotHashOf(their key),
// or, left empty, byDosName holds them too.
template <typename HostAt, typename AskFor, typename FormAt>
void GiveDosNames(std::size_t count, const HostAt& hostAt, const AskFor& askFor, const FormAt& formAt,
                  std::vector<std::uint32_t>& byDosName, std::vector<std::uint32_t>& byAlias) {
  constexpr std::size_t kNameAhead = 32;
  constexpr std::uint32_t kShared = 0x100;  // another name has the same plain form
  byAlias.clear();
  std::vector<std::uint32_t> hashes(count);
  // The family of every name (what its derived aliases keep of it), for
  // the derived aliases if any are needed: a number for each family met.
  std::vector<std::uint32_t> familyAt(count);
  std::vector<std::uint64_t> families;
  std::vector<std::uint32_t> familySlots(16, 0);
  auto familyOf = [&](std::uint64_t family) {
    if ((families.size() + 1) * 2 > familySlots.size()) {
      familySlots.assign(familySlots.size() * 2, 0);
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
  auto plainOf = [&](std::uint32_t place) { return PlainFormOf(hostAt(place)); };
  std::size_t shared = 0;
  auto share = [&](std::uint32_t place) {
    if ((formAt(place) & kShared) == 0) shared++;
    formAt(place) |= kShared;
  };
  // Names in host order mostly share their plain form with the name
  // before, where they share one at all: those are marked, and take the
  // slot of the one before without a search.
  constexpr std::uint32_t kAsBefore = 0x200;
  char lastText[12];
  std::size_t lastLength = 0;
  for (std::size_t i = 0; i < count; i++) {
    if (i + kNameAhead < count) askFor(i + kNameAhead);
    PlainForm plain = PlainFormOf(hostAt(i));
    if (plain.family != lastFamily) {
      lastFamily = plain.family;
      lastFamilyId = familyOf(plain.family);
    }
    familyAt[i] = lastFamilyId;
    if (plain.form == kNoDosName) {
      formAt(i) = kPlainAlias | kShared;  // straight to the derived aliases
      shared++;
      continue;
    }
    std::string_view text = plain.View();
    if (i > 0 && text == std::string_view(lastText, lastLength)) {
      formAt(i) = plain.form | kAsBefore;
      continue;
    }
    formAt(i) = plain.form;
    hashes[i] = HashOf(text);
    std::memcpy(lastText, plain.text, plain.length);
    lastLength = plain.length;
  }
  std::uint32_t lastOwner = 0;
  std::size_t plainSlots = 0;
  ForEachHashed(
      count, byDosName, [&](std::size_t i) { return hashes[i]; },
      [&](std::size_t i, std::uint32_t hash) {
        std::uint32_t place = static_cast<std::uint32_t>(i);
        if (formAt(i) & kShared) return;
        if (formAt(i) & kAsBefore) {
          formAt(i) &= ~kAsBefore;
          share(lastOwner);
          share(place);
          return;
        }
        std::uint32_t& slot = byDosName[PlaceSlot(byDosName, hash, [&](std::uint32_t at) {
          return hashes[at] == hash && plainOf(at).View() == plainOf(place).View();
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
      });
  std::vector<std::uint32_t>().swap(hashes);
  if (shared == 0) return;

  std::vector<std::uint32_t>().swap(familySlots);

  // The names whose derived aliases may meet those of the names that need
  // one: all of the same family. Families are apart in every alias, so
  // each is done on its own, its names grouped in host order: a directory
  // of many names alike holds the work for its largest family alone.
  std::vector<std::uint32_t> firstOf(families.size() + 1, 0);
  for (std::size_t i = 0; i < count; i++) {
    if (formAt(i) & kShared) firstOf[familyAt[i]] = 1;
  }
  for (std::size_t i = 0; i < count; i++) {
    if (firstOf[familyAt[i]] != 0) firstOf[familyAt[i]]++;
  }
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
  std::vector<std::uint32_t> group(grouped);
  {
    std::vector<std::uint32_t> fill(firstOf.begin(), firstOf.end() - 1);
    for (std::size_t i = 0; i < count; i++) {
      if (active[familyAt[i]]) group[fill[familyAt[i]]++] = static_cast<std::uint32_t>(i);
    }
  }
  std::vector<std::uint32_t>().swap(familyAt);
  // The derived aliases share the table of plain forms where it has room
  // for as many as there are names that want one (a lookup tells them
  // apart by their forms): a directory of many names alike holds one
  // table, not two.
  std::vector<std::uint32_t>* into = &byDosName;
  if ((plainSlots + shared) * 5 > byDosName.size() * 4) {
    byAlias = PlaceTableFor(shared);
    into = &byAlias;
  }
  std::vector<std::uint64_t> hashOf;
  std::vector<std::uint32_t> table;
  std::vector<std::uint8_t> seen;
  // A bit for the digits of every key asked about: most other names are
  // told apart by their digits alone.
  std::vector<std::uint64_t> filter(1024);
  for (std::size_t f = 0; f < families.size(); f++) {
    if (!active[f]) continue;
    const std::uint32_t* places = group.data() + firstOf[f];
    std::size_t n = firstOf[f + 1] - firstOf[f], stillOpen = 0;
    hashOf.resize(n);
    for (std::size_t m = 0; m < n; m++) {
      if (m + kNameAhead < n) askFor(places[m + kNameAhead]);
      hashOf[m] = NameHash(hostAt(places[m]));
      stillOpen += (formAt(places[m]) & kShared) != 0;
    }
    auto open = [&](std::size_t m) { return (formAt(places[m]) & kShared) != 0; };
    for (std::uint32_t number = 2; number <= kLastDerived && stillOpen != 0; number++) {
      // Within a family a key is its number and digits.
      auto keyOf = [&](std::size_t m) { return DerivedKey(0, number, DerivedDigits(hashOf[m], number)); };
      table = PlaceTableFor(stillOpen);
      seen.assign(n, 0);
      std::fill(filter.begin(), filter.end(), 0);
      std::size_t mask = table.size() - 1;
      // The slot of a key among those of the names still without a DOS
      // name: 1 + the first of them with that key, or 0.
      auto slotOf = [&](std::uint64_t key) -> std::uint32_t& {
        for (std::size_t at = SlotHashOf(key) & mask;; at = (at + 1) & mask) {
          if (table[at] == 0 || keyOf(table[at] - 1) == key) return table[at];
        }
      };
      for (std::size_t m = 0; m < n; m++) {
        if (!open(m)) continue;
        std::uint64_t key = keyOf(m);
        std::uint32_t digits = static_cast<std::uint32_t>(key) & 0xFFFF;
        filter[digits >> 6] |= std::uint64_t{1} << (digits & 63);
        std::uint32_t& slot = slotOf(key);
        if (slot == 0) slot = static_cast<std::uint32_t>(m + 1);
        if (seen[slot - 1] < 2) seen[slot - 1]++;
      }
      // Every other name of the family counts too, whether it has a DOS
      // name already or not: one that has its plain form now may lose it
      // to a new sibling, and then wants this alias.
      for (std::size_t m = 0; m < n; m++) {
        if (open(m)) continue;
        std::uint32_t digits = DerivedDigits(hashOf[m], number);
        if ((filter[(digits & 0xFFFF) >> 6] >> (digits & 63) & 1) == 0) continue;
        std::uint32_t slot = slotOf(DerivedKey(0, number, digits));
        if (slot != 0 && seen[slot - 1] < 2) seen[slot - 1]++;
      }
      for (std::size_t m = 0; m < n; m++) {
        if (open(m) && seen[slotOf(keyOf(m)) - 1] == 1) {
          formAt(places[m]) = number;
          stillOpen--;
        }
      }
    }
    for (std::size_t m = 0; m < n; m++) {
      std::uint32_t form = formAt(places[m]);
      if (form & kShared) {
        formAt(places[m]) = kNoDosName;  // no alias of its own left
      } else if (form != kUpperForm && form != kPlainAlias) {
        std::uint64_t key = DerivedKey(families[f], form, DerivedDigits(hashOf[m], form));
        PutFree(*into, SlotHashOf(key), places[m]);
      }
    }
  }
}

std::vector<FixedString<12>> MakeDosNames(const std::vector<std::string_view>& hostNames);
inline std::vector<FixedString<12>> MakeDosNames(const std::vector<std::string>& hostNames) {
  return MakeDosNames(std::vector<std::string_view>(hostNames.begin(), hostNames.end()));
}
