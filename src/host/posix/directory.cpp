#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "host/os_directory.h"
#include "host/posix/directory_entries.h"
#include "host/posix/paths.h"

namespace os {

namespace {

std::int64_t Nanoseconds(const timespec& t) { return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec; }

DirectoryStamp StampFrom(const struct stat& info) {
  return DirectoryStamp{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
                        Nanoseconds(info.st_mtim), Nanoseconds(info.st_ctim)};
}

}  // namespace

bool StampOf(const std::string& path, DirectoryStamp& stamp) {
  struct stat info;
  if (stat(PathOf(path), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  stamp = StampFrom(info);
  return true;
}

// The stamps come from the directory opened, before its entries.
bool ReadDirectory(const std::string& path, std::string& names, std::vector<std::uint8_t>& lengths,
                   DirectoryStamp& stamp, bool& anyDirectory) {
  names.clear();
  lengths.clear();
  int fd = open(PathOf(path), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info;
  if (fstat(fd, &info) != 0) {
    close(fd);
    return false;
  }
  stamp = StampFrom(info);
  // Where a directory's size bounds what its entries take, as on ext4 (a
  // name and at least eight bytes more, twelve in all), the room is asked
  // for ahead: it is touched only as it fills, where growing would copy
  // and touch it all again. Not for a small directory: its names are kept
  // as long as its listing, and what the room would leave unused lies in
  // the heap and is touched, a page a listing where "L" reads thousands.
  constexpr off_t kLeastAhead = 256 << 10, kMostAhead = 64 << 20;
  if (info.st_size >= kLeastAhead && info.st_size <= kMostAhead) {
    names.reserve(static_cast<std::size_t>(info.st_size) + 8);  // and the eight NULs behind the last
    lengths.reserve(static_cast<std::size_t>(info.st_size) / 12 + 1);
  }
  return ReadEntries(fd, names, lengths, anyDirectory);
}

std::int64_t ClockNs() {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return Nanoseconds(now);
}

}  // namespace os
