#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// Up to eight bytes of a name from at on as one number, byte i in bits
// 8i to 8i+7, in one load where the name is long enough: names are hashed
// eight bytes at a time. The same value on every host, as a hash stored
// in TALMEX.INI must be.
inline std::uint64_t NameChunk(std::string_view name, std::size_t at) {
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
  return chunk;
}
