#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The entries of a directory for os::ReadDirectory, read in one of two ways
// that the build chooses: Linux's own getdents64, or readdir on any POSIX
// host. Both give the same names in the same order.
namespace os {

// Appends the names of the directory open on fd, each followed by a NUL,
// and their lengths as os::ReadDirectory gives them; "." and ".." left
// out. Closes fd. False when the
// read failed or the directory was removed under it: a listing cut short
// would pass for a whole one. anyDirectory is false only where no entry
// can be a directory (nor a link that may lead to one).
bool ReadEntries(int fd, std::string& names, std::vector<std::uint8_t>& lengths, bool& anyDirectory);

}  // namespace os
