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

#include "dos/name_chunk.h"
#include "dos/shell_string.h"
#include "dos/text.h"

// The DOS names of the names of one directory, from its names alone:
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
// - A valid 8.3 host name in the shape of a derived alias (ABCDEF~2) has
//   its plain form only while no other name of the directory has that
//   text as its plain form or derives it as its alias of that number
//   (whether it takes it or not); where one does, neither has it: the
//   other tries its next number, and this one gets a derived alias.
// So a DOS name is given only to a name that alone can have it, whatever
// else lies beside it: while an entry exists, no other entry is ever
// given the DOS name it had. A sibling that shares a plain form takes it
// from both, and the old name then names nothing (the host's listing
// cache keeps it naming its entry for the rest of a run); the order of the
// names plays no part.
//
// This file holds the rule; dos/dos_alias_tables.h gives a whole
// directory its names by it (GiveDosNames) fast enough for directories of
// hundreds of thousands of names, and finds a derived alias typed.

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
// A name that shares its plain form, its derived alias not made yet: a
// listing makes those only when one is asked for (GiveDosNames, derive).
inline constexpr std::uint32_t kAliasPending = 0xFE;

// A hash of the exact bytes of a host name, case and all, the same on
// every host and in every version: the derived aliases stored in
// TALMEX.INI or remembered by the user are made from it.
inline std::uint64_t NameHash(std::string_view name) {
  constexpr std::uint64_t kMix = 0x9E3779B97F4A7C15u;
  std::uint64_t hash = name.size() * kMix;
  for (std::size_t at = 0; at < name.size(); at += 8) {
    std::uint64_t chunk = NameChunk(name, at);
    hash = (hash ^ chunk) * kMix;
    hash ^= hash >> 29;
  }
  return hash;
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

// A name in the shape of a derived alias, read: one or two characters,
// four letters or digits, "~2" to "~9", the extension, in any letter case.
struct DerivedAliasText {
  char prefix[2], ext[3];
  std::uint8_t prefixLength = 0, extLength = 0;
  std::uint32_t number = 0, digits = 0;
  std::string_view Prefix() const { return std::string_view(prefix, prefixLength); }
  std::string_view Ext() const { return std::string_view(ext, extLength); }
};

// False for a name of any other shape.
inline bool ReadDerivedAlias(std::string_view text, DerivedAliasText& alias) {
  std::size_t dot = text.find('.');
  std::string_view base = text.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
  if ((base.size() != 7 && base.size() != 8) || ext.size() > 3) return false;
  if (dot != std::string_view::npos && ext.empty()) return false;
  std::size_t tilde = base.size() - 2;
  if (base[tilde] != '~' || base[tilde + 1] < '2' || base[tilde + 1] > '9') return false;
  alias.prefixLength = static_cast<std::uint8_t>(tilde - 4);
  for (std::size_t i = 0; i < alias.prefixLength; i++) {
    alias.prefix[i] = UpperChar(base[i]);
    if (!IsDosNameChar(static_cast<unsigned char>(alias.prefix[i]))) return false;
  }
  alias.extLength = static_cast<std::uint8_t>(ext.size());
  for (std::size_t i = 0; i < ext.size(); i++) {
    alias.ext[i] = UpperChar(ext[i]);
    if (!IsDosNameChar(static_cast<unsigned char>(alias.ext[i])) || alias.ext[i] == '.') return false;
  }
  alias.digits = 0;
  for (std::size_t i = tilde - 4; i < tilde; i++) {
    std::size_t value = kAliasDigits.find(UpperChar(base[i]));
    if (value == std::string_view::npos) return false;
    alias.digits = alias.digits * 36 + static_cast<std::uint32_t>(value);
  }
  alias.number = static_cast<std::uint32_t>(base[tilde + 1] - '0');
  return true;
}

inline bool IsDerivedAliasShape(std::string_view text) {
  DerivedAliasText alias;
  return ReadDerivedAlias(text, alias);
}

// The plain form of a host name, built in place: every name of a large
// directory is made so. A long name's keeps up to six characters of its
// base and three of its extension (after the last dot, dots in front
// skipped), those DOS allows, in capitals; "_" for a base with none. form
// is kUpperForm or kPlainAlias; aliasShape marks a valid 8.3 name in the
// shape of a derived alias, which keeps its plain form only where no
// sibling derives it. Its derived aliases keep one or two characters of
// its base (Prefix) and its extension.
struct PlainForm {
  char text[12];
  std::uint8_t length = 0, prefixLength = 0, extAt = 0, extLength = 0;
  bool aliasShape = false;
  std::uint32_t form = kPlainAlias;
  std::string_view View() const { return std::string_view(text, length); }
  std::string_view Prefix() const { return std::string_view(text, prefixLength); }
  std::string_view Ext() const { return std::string_view(text + extAt, extLength); }
};

inline PlainForm PlainFormOf(std::string_view name) {
  PlainForm plain;
  if (name.size() <= 12) {
    // Valid as IsValidDosName has it, in the same pass as the capitals.
    bool valid = !name.empty();
    std::size_t dot = name.size();
    for (std::size_t i = 0; i < name.size(); i++) {
      char c = kAliasChars[static_cast<unsigned char>(name[i])];
      if (c == 0) {
        c = name[i];
        valid &= c == '.' && dot == name.size();
        dot = i;
      }
      plain.text[i] = c;
    }
    plain.length = static_cast<std::uint8_t>(name.size());
    std::size_t extLength = dot == name.size() ? 0 : name.size() - dot - 1;
    valid &= dot >= 1 && dot <= 8 && extLength <= 3 && (dot == name.size() || extLength > 0);
    if (valid) {
      // A derived alias has its tilde second to last in a base of 7 or 8.
      plain.aliasShape = dot >= 7 && plain.text[dot - 2] == '~' && IsDerivedAliasShape(plain.View());
      plain.form = kUpperForm;
      plain.prefixLength = static_cast<std::uint8_t>(std::min<std::size_t>(2, dot));
      plain.extAt = static_cast<std::uint8_t>(extLength != 0 ? dot + 1 : 0);
      plain.extLength = static_cast<std::uint8_t>(extLength);
      return plain;
    }
  }
  while (!name.empty() && name.front() == '.') name.remove_prefix(1);
  std::size_t dot = name.rfind('.');
  std::size_t baseEnd = dot == std::string_view::npos ? name.size() : dot;
  std::size_t n = 0;
  // Most long names begin with six characters DOS allows: taken at once.
  if (baseEnd >= 6) {
    bool allowed = true;
    for (std::size_t i = 0; i < 6; i++) {
      plain.text[i] = kAliasChars[static_cast<unsigned char>(name[i])];
      allowed &= plain.text[i] != 0;
    }
    n = allowed ? 6 : 0;
  }
  for (std::size_t i = 0; i < baseEnd && n < 6; i++) {
    char c = kAliasChars[static_cast<unsigned char>(name[i])];
    plain.text[n] = c;
    n += c != 0;
  }
  if (n == 0) plain.text[n++] = '_';
  std::size_t baseLength = n;
  plain.text[n++] = '~';
  plain.text[n++] = '1';
  // The extension in place, after a dot kept only where it has one.
  std::size_t e = 0;
  for (std::size_t i = baseEnd + 1; i < name.size() && e < 3; i++) {
    char c = kAliasChars[static_cast<unsigned char>(name[i])];
    plain.text[n + 1 + e] = c;
    e += c != 0;
  }
  if (e != 0) {
    plain.text[n++] = '.';
    plain.extAt = static_cast<std::uint8_t>(n);
    n += e;
  }
  plain.length = static_cast<std::uint8_t>(n);
  plain.prefixLength = static_cast<std::uint8_t>(std::min<std::size_t>(2, baseLength));
  plain.extLength = static_cast<std::uint8_t>(e);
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

std::vector<FixedString<12>> MakeDosNames(const std::vector<std::string_view>& hostNames);
inline std::vector<FixedString<12>> MakeDosNames(const std::vector<std::string>& hostNames) {
  return MakeDosNames(std::vector<std::string_view>(hostNames.begin(), hostNames.end()));
}
