/*
 * Realises the file calls on POSIX descriptors, turning failures into DOS statuses, false or
 * nothing. A file goes from OpenFile, which also describes what it opened, through reads and
 * writes to Close; the handle is the descriptor itself, and no other state is kept here. Transfers
 * are taken up again after a signal, and except for Read they go on until everything is moved, the
 * file ends or an error comes. Paths pass through PathOf on their way to the system.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "host/os_files.h"
#include "host/posix/errors.h"
#include "host/posix/paths.h"

namespace os {

namespace {

// tm_year counts from 1900 and tm_mon from 0, so 124 and 0 become 2024 and 1. A time that cannot
// be converted leaves the defaults, midnight of 1 January 1980.
LocalTime LocalOf(time_t when) {
  tm local;
  LocalTime result;
  if (!localtime_r(&when, &local)) return result;
  result.year = local.tm_year + 1900;
  result.month = local.tm_mon + 1;
  result.day = local.tm_mday;
  result.hour = local.tm_hour;
  result.minute = local.tm_min;
  result.second = local.tm_sec;
  return result;
}

// Leaves hidden alone, since a stat result holds no name: StatEntry sets it afterwards, while
// OpenFile leaves it as the caller passed it.
void Fill(const struct stat& st, EntryInfo& info) {
  info.kind = S_ISDIR(st.st_mode) ? EntryKind::kDirectory : S_ISREG(st.st_mode) ? EntryKind::kFile : EntryKind::kOther;
  // Only the owner's write bit counts, whoever runs the shell: mode 0444 is read-only, 0644 is
  // not.
  info.readOnly = !(st.st_mode & S_IWUSR);
  info.system = info.kind == EntryKind::kOther;
  info.size = info.kind == EntryKind::kDirectory ? 0 : static_cast<std::uint64_t>(st.st_size);
  info.modified = LocalOf(st.st_mtime);
}

int Fd(FileHandle file) { return static_cast<int>(file); }

}  // namespace

bool StatEntry(const std::string& path, std::string_view name, EntryInfo& info) {
  struct stat st;
  if (stat(PathOf(path), &st) != 0) return false;
  Fill(st, info);
  // "." and ".." begin with a dot too, but are not hidden.
  info.hidden = !name.empty() && name[0] == '.' && name != "." && name != "..";
  return true;
}

// Not blocking for the open itself: a FIFO under a file's name would
// otherwise hold it for good, waiting for a partner that never comes. The
// flag means nothing to an ordinary file, so only other kinds have it
// taken off again.
DosStatus OpenFile(const std::string& path, Access access, bool create, FileHandle& file, EntryInfo& info) {
  file = kNoFile;
  int flags = access == Access::kRead ? O_RDONLY : access == Access::kWrite ? O_WRONLY : O_RDWR;
  if (create) flags |= O_CREAT | O_TRUNC;
  int fd;
  do {
    // O_CLOEXEC keeps the descriptor from programs started later; the umask narrows 0666 for a new
    // file.
    fd = open(PathOf(path), flags | O_CLOEXEC | O_NONBLOCK, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return DosErrorOf(errno);
  file = fd;
  struct stat st;
  if (fstat(fd, &st) != 0) return DosErrorOf(errno);
  if (!S_ISREG(st.st_mode)) fcntl(fd, F_SETFL, flags);  // F_SETFL keeps the access mode
  Fill(st, info);
  return kDosOk;
}

// One read only, so got may be less than want before the end; just 0 means the end.
DosStatus Read(FileHandle file, char* buffer, std::size_t want, std::size_t& got) {
  got = 0;
  ssize_t n;
  do {
    n = read(Fd(file), buffer, want);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return kDosDiskReadError;
  got = static_cast<std::size_t>(n);
  return kDosOk;
}

DosStatus ReadAt(FileHandle file, char* buffer, std::size_t want, std::uint64_t at, std::size_t& got) {
  got = 0;
  while (got < want) {
    // pread may give less than asked, so it is called until want is met or 0 comes: 100 bytes
    // wanted at 950 of a 1000-byte file give 50, then 0, and got is 50 with kDosOk.
    ssize_t n = pread(Fd(file), buffer + got, want - got, static_cast<off_t>(at + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return kDosDiskReadError;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return kDosOk;
}

DosStatus WriteAt(FileHandle file, std::string_view bytes, std::uint64_t at) {
  while (!bytes.empty()) {
    ssize_t n = pwrite(Fd(file), bytes.data(), bytes.size(), static_cast<off_t>(at));
    if (n < 0 && errno == EINTR) continue;
    // Zero counts as failure too, or the loop would never end.
    if (n <= 0) return kDosDiskWriteError;
    bytes.remove_prefix(static_cast<std::size_t>(n));
    at += static_cast<std::uint64_t>(n);
  }
  return kDosOk;
}

DosStatus Write(FileHandle file, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(Fd(file), bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    // A short write is retried for the rest; a full disk then fails outright.
    if (n <= 0) return kDosDiskWriteError;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return kDosOk;
}

DosStatus SizeOf(FileHandle file, std::uint64_t& size) {
  struct stat st;
  if (fstat(Fd(file), &st) != 0) return DosErrorOf(errno);
  size = static_cast<std::uint64_t>(st.st_size);
  return kDosOk;
}

DosStatus SeekTo(FileHandle file, std::uint64_t at) {
  return lseek(Fd(file), static_cast<off_t>(at), SEEK_SET) < 0 ? DosErrorOf(errno) : DosStatus{kDosOk};
}

DosStatus Truncate(FileHandle file, std::uint64_t size) {
  return ftruncate(Fd(file), static_cast<off_t>(size)) != 0 ? DosErrorOf(errno) : DosStatus{kDosOk};
}

DosStatus Sync(FileHandle file) { return fdatasync(Fd(file)) != 0 ? kDosDiskWriteError : kDosOk; }

DosStatus Close(FileHandle file) {
  // On EINTR Linux has already released the descriptor; a second close could hit one opened since.
  return close(Fd(file)) != 0 && errno != EINTR ? kDosDiskWriteError : kDosOk;
}

std::vector<std::pair<char, std::string>> DefaultDrives() { return {{'C', std::string()}}; }

std::optional<std::string> RealDirectory(const std::string& path) {
  char resolved[PATH_MAX];
  if (!realpath(PathOf(path), resolved)) return std::nullopt;
  struct stat info;
  if (stat(resolved, &info) != 0 || !S_ISDIR(info.st_mode)) return std::nullopt;
  std::string result = resolved;
  // The root becomes "", so that joining gives "/name" and not "//name".
  if (result == "/") result.clear();
  return result;
}

std::optional<std::string> WorkingDirectory() {
  char buffer[PATH_MAX];
  if (!getcwd(buffer, sizeof buffer)) return std::nullopt;
  return std::string(buffer);
}

DosStatus ChangeWorkingDirectory(const std::string& path) {
  return chdir(PathOf(path)) != 0 ? DosErrorOf(errno) : DosStatus{kDosOk};
}

// "." and ".." folded by the text alone; ".." never leaves the root.
std::string AbsolutePath(std::string_view path) {
  std::string absolute(path);
  if (absolute.empty() || absolute[0] != '/') absolute = WorkingDirectory().value_or(std::string()) + "/" + absolute;
  // The parts are views into absolute, which must stay unchanged until folded is built. From
  // /home/u, "../b//./c" keeps home and u, drops u, then adds b and c: "/home/b/c".
  std::vector<std::string_view> kept;
  std::string_view rest = absolute;
  while (!rest.empty()) {
    std::size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (part == "..") {
      if (!kept.empty()) kept.pop_back();
    } else if (!part.empty() && part != ".") {
      kept.push_back(part);
    }
  }
  std::string folded;
  for (std::string_view part : kept) {
    folded += '/';
    folded += part;
  }
  return folded.empty() ? std::string("/") : folded;
}

char PathListSeparator() { return ':'; }

std::string NativePath(std::string path) { return path.empty() ? "/" : path; }

}  // namespace os
