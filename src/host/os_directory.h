#pragma once

#include <cstdint>
#include <cstddef>
#include <string>
#include <vector>

// Reading host directories for the listing cache; posix/ and windows/ each
// realise it. Paths as in os_files.h.
namespace os {

// What tells a listing kept from the directory as it is now.
struct DirectoryStamp {
  std::uint64_t device = 0, inode = 0;
  std::int64_t modifiedNs = 0, changedNs = 0;
  bool operator==(const DirectoryStamp&) const = default;
};

// False when the path names no directory.
bool StampOf(const std::string& path, DirectoryStamp& stamp);
// The names of the entries in names, one after the other, each followed
// by a NUL, and the length of each in a byte (kLongName for one of that
// many bytes or more); "." and ".." left out. No table of where each
// starts: a directory of hundreds of thousands of names would hold it
// beside the names and the listing made of them. The stamp is taken
// before the entries, so that a change behind the read shows as a later
// one. anyDirectory is false only where no entry can be a directory (nor
// a link to one).
inline constexpr std::uint8_t kLongName = 0xFF;
bool ReadDirectory(const std::string& path, std::string& names, std::vector<std::uint8_t>& lengths,
                   DirectoryStamp& stamp, bool& anyDirectory);
// What lengths keeps of a name's length.
inline std::uint8_t LengthByte(std::size_t length) {
  return static_cast<std::uint8_t>(length < kLongName ? length : kLongName);
}
// The wall clock, in nanoseconds since 1970.
std::int64_t ClockNs();

}  // namespace os
