#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "host/os_directory.h"
#include "host/posix/directory_entries.h"

namespace os {

bool ReadEntries(int fd, std::string& names, std::vector<std::uint8_t>& lengths, bool& anyDirectory) {
  anyDirectory = true;  // readdir tells no types everywhere
  DIR* dir = fdopendir(fd);
  if (!dir) {
    close(fd);
    return false;
  }
  for (;;) {
    errno = 0;
    const dirent* e = readdir(dir);
    if (!e) break;
    std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    lengths.push_back(LengthByte(name.size()));
    names.append(name.data(), name.size() + 1);
  }
  bool whole = errno == 0;
  // A directory removed under the read ends as if read whole (glibc takes
  // Linux's ENOENT for the end), where getdents64 fails.
  struct stat info;
  if (whole && fstat(dirfd(dir), &info) == 0 && info.st_nlink == 0) whole = false;
  closedir(dir);
  return whole;
}

}  // namespace os
