#include "common/host_files.h"

#include <fcntl.h>
#include <signal.h>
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

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kLf = "\n";

// Not blocking for the open itself: a FIFO under a file's name would
// otherwise hold it for good. Only ordinary files are kept open, and on
// those the flag changes nothing.
int OpenNonBlocking(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = open(path, flags | O_CLOEXEC | O_NONBLOCK, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Opens and checks with the one fstat: a device, FIFO or socket under a
// file's name is refused, as it could block the shell or never end.
DosStatus OpenOrdinary(const char* path, int flags, int& fd, struct stat& st, mode_t mode = 0) {
  fd = OpenNonBlocking(path, flags, mode);
  if (fd < 0) return DosErrorOf(errno);
  if (fstat(fd, &st) != 0) return DosErrorOf(errno);
  return S_ISREG(st.st_mode) ? kDosOk : kDosAccessDenied;
}

// Reads up to `want` bytes at `at`; fewer only at the file's end.
DosStatus ReadAt(int fd, char* buffer, std::size_t want, off_t at, std::size_t& have) {
  have = 0;
  while (have < want) {
    ssize_t n = pread(fd, buffer + have, want - have, at + static_cast<off_t>(have));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return kDosDiskReadError;
    if (n == 0) break;
    have += static_cast<std::size_t>(n);
  }
  return kDosOk;
}

DosStatus WriteAt(int fd, std::string_view bytes, off_t at) {
  while (!bytes.empty()) {
    ssize_t n = pwrite(fd, bytes.data(), bytes.size(), at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return kDosDiskWriteError;
    bytes.remove_prefix(static_cast<std::size_t>(n));
    at += n;
  }
  return kDosOk;
}

// An append is kept in memory and put on disk whole at the close: a write
// that fails halfway must not leave half a line behind, which the next
// append would join to its own name.
struct AppendPlan {
  off_t at = 0;         // where the new text goes: the old end, or the 0x1A mark
  off_t oldSize = 0;
  std::string oldTail;  // the bytes from `at` to the old end, put back on failure
  std::string_view lead;     // what the last line lacks of its line end
  std::string_view lineEnd = kCrLf;
  std::string text;

  DosStatus Prepare(int fd, off_t size);
  DosStatus Commit(int fd) const;

 private:
  DosStatus LearnLineEnds(int fd);
};

DosStatus AppendPlan::Prepare(int fd, off_t size) {
  off_t start = size > kAppendTail ? size - kAppendTail : 0;
  char tail[kAppendTail];
  std::size_t have;
  if (DosStatus status = ReadAt(fd, tail, static_cast<std::size_t>(size - start), start, have)) return status;
  const char* mark = static_cast<const char*>(std::memchr(tail, kCtrlZ, have));
  const char* from = mark ? mark : tail + have;
  at = start + (from - tail);
  oldSize = start + static_cast<off_t>(have);
  oldTail.assign(from, static_cast<std::size_t>(tail + have - from));
  return LearnLineEnds(fd);
}

// A file keeps the line end of its last line, LF alone or CR LF; a file
// that has none gets CR LF. A last line without its line end gets one
// first, so that it stays whole; a lone CR at the end only lacks its LF.
DosStatus AppendPlan::LearnLineEnds(int fd) {
  char chunk[4096];
  char lastByte = '\n';  // an empty file lacks nothing
  for (off_t to = at; to > 0;) {
    off_t from = to > static_cast<off_t>(sizeof chunk) ? to - static_cast<off_t>(sizeof chunk) : 0;
    std::size_t want = static_cast<std::size_t>(to - from), n;
    if (DosStatus status = ReadAt(fd, chunk, want, from, n)) return status;
    if (n != want) return kDosDiskReadError;  // cut meanwhile
    if (to == at) lastByte = chunk[n - 1];
    if (const void* lf = memrchr(chunk, '\n', n)) {
      std::size_t i = static_cast<std::size_t>(static_cast<const char*>(lf) - chunk);
      char before = i > 0 ? chunk[i - 1] : '\n';
      if (i == 0 && from > 0) {
        if (DosStatus status = ReadAt(fd, &before, 1, from - 1, n)) return status;
      }
      lineEnd = before == '\r' ? kCrLf : kLf;
      break;
    }
    to = from;
  }
  lead = lastByte == '\n' ? std::string_view() : lastByte == '\r' ? kLf : lineEnd;
  return kDosOk;
}

// Signals that end the shell wait until the file is whole again.
DosStatus AppendPlan::Commit(int fd) const {
  if (text.empty()) return kDosOk;  // nothing written: the file stays as it was
  std::string bytes;
  bytes.reserve(lead.size() + text.size());
  bytes.append(lead).append(text);
  sigset_t all, saved;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &saved);
  off_t end = at + static_cast<off_t>(bytes.size());
  DosStatus status = WriteAt(fd, bytes, at);
  if (status == kDosOk && end < oldSize && ftruncate(fd, end) != 0) status = kDosDiskWriteError;
  if (status == kDosOk && fdatasync(fd) != 0) status = kDosDiskWriteError;
  if (status != kDosOk) {
    // Within the old size, so the same limit or full disk does not stop it.
    WriteAt(fd, oldTail, at);
    if (ftruncate(fd, oldSize) == 0) fdatasync(fd);
  }
  sigprocmask(SIG_SETMASK, &saved, nullptr);
  return status;
}

}  // namespace

struct HostFiles::Open {
  int fd = -1;
  bool sized = false;
  std::uint16_t recordSize = 0;
  std::uint64_t size = 0;  // of a file opened for its size, as it was opened
  std::optional<TextReader> reader;  // set for text files opened for reading
  std::optional<AppendPlan> append;  // set for text files opened for appending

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
    case ETXTBSY:
    case ENXIO: return kDosAccessDenied;  // a FIFO without reader, a socket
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
  std::unique_ptr<Open> open = std::move(slots_[handle]);
  handle = -1;
  DosStatus status = kDosOk;
  if (open->append) status = open->append->Commit(open->fd);
  int fd = open->fd;
  open->fd = -1;
  if (close(fd) != 0 && errno != EINTR && status == kDosOk) status = kDosDiskWriteError;
  return status;
}

DosStatus HostFiles::OpenText(TextFile& file, std::string_view name, TextMode mode) {
  file.handle = -1;
  int slot;
  if (DosStatus status = FreeSlot(slot)) return status;
  HostDrives::Resolved where = drives_.Resolve(name);
  bool create = mode == TextMode::kCreate && where.status == kDosFileNotFound;
  if (where.status != kDosOk && !create) return where.status;

  // A directory is refused by the open: EISDIR for writing, not an
  // ordinary file for reading.
  auto open = std::make_unique<Open>();
  int flags = mode == TextMode::kRead ? O_RDONLY : mode == TextMode::kAppend ? O_RDWR : O_WRONLY;
  // An existing file is truncated only after its write attribute was seen.
  if (create) flags |= O_CREAT | O_TRUNC;
  struct stat st;
  DosStatus opened = OpenOrdinary(where.hostPath.c_str(), flags, open->fd, st, 0666);
  if (create) drives_.BeginCommand();  // a new name: its directory is read again
  if (opened) return opened;
  if (mode == TextMode::kRead) {
    open->reader.emplace(open->fd);
  } else if (!create) {
    // On DOS a read-only file is one without the write attribute, whoever asks.
    if (!(st.st_mode & S_IWUSR)) return kDosAccessDenied;
    if (mode == TextMode::kCreate && ftruncate(open->fd, 0) != 0) return DosErrorOf(errno);
    if (mode == TextMode::kAppend) {
      open->append.emplace();
      if (DosStatus status = open->append->Prepare(open->fd, st.st_size)) return status;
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
  if (open->append) {
    open->append->text.append(text);
    return kDosOk;
  }
  if (text.empty()) return kDosOk;
  struct stat before;
  bool known = fstat(open->fd, &before) == 0;
  DosStatus status = WriteAll(open->fd, text);
  // What did fit of a failed write is taken back: no half line is left.
  if (status != kDosOk && known && ftruncate(open->fd, before.st_size) == 0) {
    lseek(open->fd, before.st_size, SEEK_SET);
  }
  return status;
}

DosStatus HostFiles::WriteLineEnd(TextFile& file) {
  Open* open = Lookup(file.handle, false);
  return WriteText(file, open && open->append ? open->append->lineEnd : kCrLf);
}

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

  auto open = std::make_unique<Open>();
  open->sized = true;
  open->recordSize = recordSize;
  struct stat st;
  if (DosStatus status = OpenOrdinary(where.hostPath.c_str(), O_RDONLY, open->fd, st)) return status;
  open->size = static_cast<std::uint64_t>(st.st_size);
  slots_[slot] = std::move(open);
  file.handle = slot;
  return kDosOk;
}

DosStatus HostFiles::FileSizeInRecords(SizedFile& file, std::uint32_t& records) {
  Open* open = Lookup(file.handle, true);
  if (!open) return kDosInvalidHandle;
  // The size the open saw: nothing the shell does to a file opened only
  // for its size changes it, and asking the host again costs a call.
  std::uint64_t count = open->size / open->recordSize;
  records = count > std::numeric_limits<std::uint32_t>::max() ? std::numeric_limits<std::uint32_t>::max()
                                                               : static_cast<std::uint32_t>(count);
  return kDosOk;
}

DosStatus HostFiles::CloseSized(SizedFile& file) { return Close(file.handle, true); }
