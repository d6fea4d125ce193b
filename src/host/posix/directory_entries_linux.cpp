#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "host/os_directory.h"
#include "host/posix/directory_entries.h"

namespace os {

// Into one buffer kept for the next read: readdir would take a buffer of
// its own for every directory.
bool ReadEntries(int fd, std::string& names, std::vector<std::uint8_t>& lengths, bool& anyDirectory) {
  static constexpr std::size_t kReadBytes = 64 * 1024;
  static std::vector<char> buffer(kReadBytes);
  anyDirectory = false;
  for (;;) {
    ssize_t got = getdents64(fd, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got == 0) break;
    if (got < 0) {
      close(fd);
      return false;
    }
    for (ssize_t at = 0; at < got;) {
      const auto* e = reinterpret_cast<const dirent64*>(buffer.data() + at);
      at += e->d_reclen;
      const char* name = e->d_name;
      std::size_t length = std::strlen(name);
      // "." and "..", told apart by their bytes: every name of a large
      // directory passes here.
      if (name[0] == '.' && (length == 1 || (length == 2 && name[1] == '.'))) continue;
      anyDirectory |= e->d_type != DT_REG;  // a file system that gives no types gives DT_UNKNOWN
      lengths.push_back(LengthByte(length));
      names.append(name, length + 1);
    }
  }
  close(fd);
  return true;
}

}  // namespace os
