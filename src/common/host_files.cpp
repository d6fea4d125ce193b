#include "common/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>

#include "common/text_reader.h"

namespace {

constexpr char kCtrlZ = 0x1A;
// DOS invalid handle.
constexpr DosStatus kDosInvalidHandle = 6;
// Appending removes an end-of-file mark written by a DOS program; it is
// looked for only in the last record.
constexpr off_t kAppendTail = 128;

// Not blocking for the open itself: a FIFO under a file's name would
// otherwise hold it for good, waiting for a partner that never comes.
int OpenRetrying(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = open(path, flags | O_CLOEXEC | O_NONBLOCK, mode);
  } while (fd < 0 && errno == EINTR);
  if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

DosStatus CutAtCtrlZ(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0) return DosErrorOf(errno);
  off_t start = st.st_size > kAppendTail ? st.st_size - kAppendTail : 0;
  char tail[kAppendTail];
  std::size_t have = 0, want = static_cast<std::size_t>(st.st_size - start);
  while (have < want) {
    ssize_t n = pread(fd, tail + have, want - have, start + static_cast<off_t>(have));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return kDosDiskReadError;
    if (n == 0) break;
    have += static_cast<std::size_t>(n);
  }
  const void* mark = std::memchr(tail, kCtrlZ, have);
  if (mark && ftruncate(fd, start + (static_cast<const char*>(mark) - tail)) != 0) return kDosDiskWriteError;
  if (lseek(fd, 0, SEEK_END) < 0) return DosErrorOf(errno);
  return kDosOk;
}

}  // namespace

struct HostFiles::Open {
  int fd = -1;
  bool sized = false;
  std::uint16_t recordSize = 0;
  std::optional<TextReader> reader;  // set for text files opened for reading

  ~Open() {
    if (fd >= 0) close(fd);
  }
};

DosStatus DosErrorOf(int hostErrno) {
  switch (hostErrno) {
    case 0: return kDosOk;
    case ENOENT: return kDosFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return kDosPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY: return kDosAccessDenied;
    case EMFILE:
    case ENFILE: return kDosTooManyOpenFiles;
    case ENOSPC:
    case EFBIG:
    case EDQUOT: return kDosDiskWriteError;
    default: return kDosGeneralFailure;
  }
}

DosStatus WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    // A short write is retried for the rest; a full disk then fails outright.
    if (n <= 0) return kDosDiskWriteError;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return kDosOk;
}

HostFiles::HostFiles(HostDrives& drives) : drives_(drives) {}
HostFiles::~HostFiles() = default;

DosStatus HostFiles::FreeSlot(int& slot) const {
  for (slot = 0; slot < kSlots; ++slot) {
    if (!slots_[slot]) return kDosOk;
  }
  return kDosTooManyOpenFiles;
}

HostFiles::Open* HostFiles::Lookup(int handle, bool sized) const {
  if (handle < 0 || handle >= kSlots || !slots_[handle] || slots_[handle]->sized != sized) return nullptr;
  return slots_[handle].get();
}

DosStatus HostFiles::Close(int& handle, bool sized) {
  if (!Lookup(handle, sized)) return kDosInvalidHandle;
  int fd = slots_[handle]->fd;
  slots_[handle]->fd = -1;
  slots_[handle].reset();
  handle = -1;
  return close(fd) == 0 || errno == EINTR ? kDosOk : kDosDiskWriteError;
}

DosStatus HostFiles::OpenText(TextFile& file, std::string_view name, TextMode mode) {
  file.handle = -1;
  int slot;
  if (DosStatus status = FreeSlot(slot)) return status;
  HostDrives::Resolved where = drives_.Resolve(name);
  bool create = mode == TextMode::kCreate && where.status == kDosFileNotFound;
  if (where.status != kDosOk && !create) return where.status;
  if (where.directory) return kDosAccessDenied;

  auto open = std::make_unique<Open>();
  const char* path = where.hostPath.c_str();
  switch (mode) {
    case TextMode::kRead:
      open->fd = OpenRetrying(path, O_RDONLY);
      break;
    case TextMode::kCreate:
      // An existing file is truncated only after its write attribute was seen.
      open->fd = create ? OpenRetrying(path, O_WRONLY | O_CREAT | O_TRUNC, 0666) : OpenRetrying(path, O_WRONLY);
      break;
    case TextMode::kAppend:
      open->fd = OpenRetrying(path, O_RDWR);
      break;
  }
  if (open->fd < 0) return DosErrorOf(errno);

  struct stat st;
  if (fstat(open->fd, &st) != 0) return DosErrorOf(errno);
  if (S_ISDIR(st.st_mode)) return kDosAccessDenied;
  if (mode == TextMode::kRead) {
    open->reader.emplace(open->fd);
  } else if (!create) {
    // On DOS a read-only file is one without the write attribute, whoever asks.
    if (!(st.st_mode & S_IWUSR)) return kDosAccessDenied;
    if (S_ISREG(st.st_mode)) {
      if (mode == TextMode::kCreate && ftruncate(open->fd, 0) != 0) return DosErrorOf(errno);
      if (mode == TextMode::kAppend) {
        if (DosStatus status = CutAtCtrlZ(open->fd)) return status;
      }
    }
  }
  slots_[slot] = std::move(open);
  file.handle = slot;
  return kDosOk;
}

DosStatus HostFiles::WriteText(TextFile& file, std::string_view text) {
  Open* open = Lookup(file.handle, false);
  if (!open) return kDosInvalidHandle;
  if (open->reader) return kDosAccessDenied;
  if (text.empty()) return kDosOk;
  struct stat before;
  bool known = fstat(open->fd, &before) == 0;
  DosStatus status = WriteAll(open->fd, text);
  // What did fit of a failed write would leave half a line behind (a
  // broken name in PROGS.SRC): the file goes back to what it was.
  if (status != kDosOk && known && ftruncate(open->fd, before.st_size) == 0) {
    lseek(open->fd, before.st_size, SEEK_SET);
  }
  return status;
}

DosStatus HostFiles::WriteLineEnd(TextFile& file) { return WriteText(file, "\r\n"); }

// The reader of a text file opened for reading; status tells why not.
TextReader* HostFiles::Reader(TextFile& file, DosStatus& status) {
  Open* open = Lookup(file.handle, false);
  status = kDosOk;
  if (!open) status = kDosInvalidHandle;
  else if (!open->reader) status = kDosAccessDenied;
  return status == kDosOk ? &*open->reader : nullptr;
}

DosStatus HostFiles::ReadLine(TextFile& file, ShellString& line) {
  DosStatus status;
  TextReader* reader = Reader(file, status);
  return reader ? reader->ReadLine(line) : status;
}

DosStatus HostFiles::ReadChar(TextFile& file, char& c) {
  DosStatus status;
  TextReader* reader = Reader(file, status);
  return reader ? reader->ReadChar(c) : status;
}

DosStatus HostFiles::AtEnd(TextFile& file, bool& end) {
  DosStatus status;
  TextReader* reader = Reader(file, status);
  return reader ? reader->AtEnd(end) : status;
}

DosStatus HostFiles::CloseText(TextFile& file) { return Close(file.handle, false); }

DosStatus HostFiles::OpenForSize(SizedFile& file, std::string_view name, std::uint16_t recordSize) {
  file.handle = -1;
  if (recordSize == 0) return kDosGeneralFailure;
  int slot;
  if (DosStatus status = FreeSlot(slot)) return status;
  HostDrives::Resolved where = drives_.Resolve(name);
  if (where.status != kDosOk) return where.status;
  if (where.directory) return kDosAccessDenied;

  auto open = std::make_unique<Open>();
  open->sized = true;
  open->recordSize = recordSize;
  open->fd = OpenRetrying(where.hostPath.c_str(), O_RDONLY);
  if (open->fd < 0) return DosErrorOf(errno);
  struct stat st;
  if (fstat(open->fd, &st) != 0) return DosErrorOf(errno);
  if (S_ISDIR(st.st_mode)) return kDosAccessDenied;
  slots_[slot] = std::move(open);
  file.handle = slot;
  return kDosOk;
}

DosStatus HostFiles::FileSizeInRecords(SizedFile& file, std::uint32_t& records) {
  Open* open = Lookup(file.handle, true);
  if (!open) return kDosInvalidHandle;
  struct stat st;
  if (fstat(open->fd, &st) != 0) return DosErrorOf(errno);
  std::uint64_t count = static_cast<std::uint64_t>(st.st_size) / open->recordSize;
  records = count > std::numeric_limits<std::uint32_t>::max() ? std::numeric_limits<std::uint32_t>::max()
                                                               : static_cast<std::uint32_t>(count);
  return kDosOk;
}

DosStatus HostFiles::CloseSized(SizedFile& file) { return Close(file.handle, true); }
