#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "dos/name_chunk.h"
// Hash tables that find an entry of a directory listing (its index, its
// "place") by its name without regard to case, for giving a directory's
// DOS names and for the lookups in it. Inline: every name of a large
// directory goes through them two or three times.

// Folds case, so that one table finds a name in any case. Eight bytes at
// a time, their small letters made capitals all at once: every name of a
// large directory is hashed two or three times.
inline std::uint32_t HashOf(std::string_view name) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u, kHigh = 0x80 * kOnes, kMix = 0x9E3779B97F4A7C15u;
  std::uint64_t hash = name.size() * kMix;
  for (std::size_t at = 0; at < name.size(); at += 8) {
    std::uint64_t chunk = NameChunk(name, at);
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

// A table is a vector of a power of two of slots, searched by linear
// probing from a name's hash: a slot holds 1 + a place, or 0 when free.
inline std::size_t PlaceTableSize(std::size_t count) {
  std::size_t size = 16;
  while (size < count + count / 4) size *= 2;
  return size;
}

inline std::vector<std::uint32_t> PlaceTableFor(std::size_t count) {
  return std::vector<std::uint32_t>(PlaceTableSize(count), 0);
}

// Puts the place in the first free slot from its hash on, with no name
// compared: a name already there stays the one found.
inline void PutFree(std::vector<std::uint32_t>& slots, std::uint32_t hash, std::uint32_t place) {
  std::size_t mask = slots.size() - 1;
  std::size_t at = hash & mask;
  while (slots[at] != 0) at = (at + 1) & mask;
  slots[at] = place + 1;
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
