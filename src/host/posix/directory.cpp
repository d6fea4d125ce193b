#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "host/os_directory.h"

namespace os {

namespace {

std::int64_t Nanoseconds(const timespec& t) { return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec; }

DirectoryStamp StampFrom(const struct stat& info) {
  return DirectoryStamp{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
                        Nanoseconds(info.st_mtim), Nanoseconds(info.st_ctim)};
}

const char* PathOf(const std::string& path) { return path.empty() ? "/" : path.c_str(); }

}  // namespace

bool StampOf(const std::string& path, DirectoryStamp& stamp) {
  struct stat info;
  if (stat(PathOf(path), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  stamp = StampFrom(info);
  return true;
}

// Opened and read with getdents64 into one buffer kept for the next read;
// the stamps come from the directory opened, before its entries.
bool ReadDirectory(const std::string& path, std::string& names, std::vector<std::uint32_t>& starts,
                   DirectoryStamp& stamp) {
  static constexpr std::size_t kReadBytes = 64 * 1024;
  static std::vector<char> buffer(kReadBytes);
  names.clear();
  starts.clear();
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
    starts.reserve(static_cast<std::size_t>(info.st_size) / 12 + 1);
  }
  for (;;) {
    ssize_t got = getdents64(fd, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got == 0) break;
    if (got < 0) {
      // A listing cut short by an error would pass for a whole one.
      close(fd);
      return false;
    }
    for (ssize_t at = 0; at < got;) {
      const auto* e = reinterpret_cast<const dirent64*>(buffer.data() + at);
      at += e->d_reclen;
      std::string_view name = e->d_name;
      if (name == "." || name == "..") continue;
      starts.push_back(static_cast<std::uint32_t>(names.size()));
      names.append(name.data(), name.size() + 1);
    }
  }
  close(fd);
  return true;
}

std::int64_t ClockNs() {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return Nanoseconds(now);
}

}  // namespace os
