#include "host/host_files.h"

#include <cstring>
#include <limits>
#include <optional>
#include <utility>

#include "dos/text_reader.h"
#include "host/os_console.h"
#include "host/os_files.h"

namespace {

constexpr char kCtrlZ = 0x1A;
// Appending removes an end-of-file mark written by a DOS program; it is
// looked for only in the last record.
constexpr std::uint64_t kAppendTail = 128;

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kLf = "\n";

// Opens and checks: a device, FIFO or socket under a file's name is
// refused, as it could block the shell or never end.
DosStatus OpenOrdinary(const std::string& path, os::Access access, bool create, os::FileHandle& file,
                       os::EntryInfo& info) {
  if (DosStatus status = os::OpenFile(path, access, create, file, info)) return status;
  return info.kind == os::EntryKind::kFile ? kDosOk : kDosAccessDenied;
}

// The last LF among n bytes, or nullptr.
const char* LastLineFeed(const char* bytes, std::size_t n) {
  while (n > 0) {
    if (bytes[--n] == '\n') return bytes + n;
  }
  return nullptr;
}

// An append is kept in memory and put on disk whole at the close: a write
// that fails halfway must not leave half a line behind, which the next
// append would join to its own name.
struct AppendPlan {
  std::uint64_t at = 0;  // where the new text goes: the old end, or the 0x1A mark
  std::uint64_t oldSize = 0;
  std::string oldTail;  // the bytes from `at` to the old end, put back on failure
  std::string keep;     // what goes back behind the text: the rest of the file after an insertion
  std::string_view lead;     // what the last line lacks of its line end
  std::string_view lineEnd = kCrLf;
  std::string text;

  DosStatus Prepare(os::FileHandle file, std::uint64_t size);
  DosStatus InsertBefore(os::FileHandle file, std::uint32_t line);
  DosStatus Commit(os::FileHandle file) const;

 private:
  DosStatus LearnLineEnds(os::FileHandle file);
};

DosStatus AppendPlan::Prepare(os::FileHandle file, std::uint64_t size) {
  std::uint64_t start = size > kAppendTail ? size - kAppendTail : 0;
  char tail[kAppendTail];
  std::size_t have;
  if (DosStatus status = os::ReadAt(file, tail, static_cast<std::size_t>(size - start), start, have)) return status;
  const char* mark = static_cast<const char*>(std::memchr(tail, kCtrlZ, have));
  const char* from = mark ? mark : tail + have;
  at = start + (from - tail);
  oldSize = start + have;
  oldTail.assign(from, static_cast<std::size_t>(tail + have - from));
  return LearnLineEnds(file);
}

// A file keeps the line end of its last line, LF alone or CR LF; a file
// that has none gets CR LF. A last line without its line end gets one
// first, so that it stays whole; a lone CR at the end only lacks its LF.
DosStatus AppendPlan::LearnLineEnds(os::FileHandle file) {
  char chunk[4096];
  char lastByte = '\n';  // an empty file lacks nothing
  for (std::uint64_t to = at; to > 0;) {
    std::uint64_t from = to > sizeof chunk ? to - sizeof chunk : 0;
    std::size_t want = static_cast<std::size_t>(to - from), n;
    if (DosStatus status = os::ReadAt(file, chunk, want, from, n)) return status;
    if (n != want) return kDosDiskReadError;  // cut meanwhile
    if (to == at) lastByte = chunk[n - 1];
    if (const char* lf = LastLineFeed(chunk, n)) {
      std::size_t i = static_cast<std::size_t>(lf - chunk);
      char before = i > 0 ? chunk[i - 1] : '\n';
      if (i == 0 && from > 0) {
        if (DosStatus status = os::ReadAt(file, &before, 1, from - 1, n)) return status;
      }
      lineEnd = before == '\r' ? kCrLf : kLf;
      break;
    }
    to = from;
  }
  lead = lastByte == '\n' ? std::string_view() : lastByte == '\r' ? kLf : lineEnd;
  return kDosOk;
}

// Lines counted as the text reader reads them, so that the line is the one
// the shell's own reading of the file numbered. The new text goes in front
// of it, at a line start, and the rest of the file moves behind it.
DosStatus AppendPlan::InsertBefore(os::FileHandle file, std::uint32_t line) {
  if (DosStatus status = os::SeekTo(file, 0)) return status;
  TextReader reader(file, os::Read);
  ShellString skipped;
  for (std::uint32_t i = 0; i < line; i++) {
    bool end;
    if (DosStatus status = reader.AtEnd(end)) return status;
    if (end) return kDosOk;  // no such line: an append
    if (DosStatus status = reader.ReadLine(skipped)) return status;
  }
  std::uint64_t place = reader.Consumed();
  if (place >= at) return kDosOk;
  std::string rest(static_cast<std::size_t>(oldSize - place), '\0');
  std::size_t n;
  if (DosStatus status = os::ReadAt(file, rest.data(), rest.size(), place, n)) return status;
  if (n != rest.size()) return kDosDiskReadError;  // cut meanwhile
  at = place;
  oldTail = rest;
  keep = std::move(rest);
  lead = std::string_view();
  return kDosOk;
}

// Signals that end the shell wait until the file is whole again.
DosStatus AppendPlan::Commit(os::FileHandle file) const {
  if (text.empty()) return kDosOk;  // nothing written: the file stays as it was
  std::string bytes;
  bytes.reserve(lead.size() + text.size() + keep.size());
  bytes.append(lead).append(text).append(keep);
  os::HoldEnding();
  std::uint64_t end = at + bytes.size();
  DosStatus status = os::WriteAt(file, bytes, at);
  if (status == kDosOk && end < oldSize && os::Truncate(file, end) != kDosOk) status = kDosDiskWriteError;
  if (status == kDosOk) status = os::Sync(file);
  if (status != kDosOk) {
    // Within the old size, so the same limit or full disk does not stop it.
    os::WriteAt(file, oldTail, at);
    if (os::Truncate(file, oldSize) == kDosOk) os::Sync(file);
  }
  os::ReleaseEnding();
  return status;
}

}  // namespace

struct HostFiles::Open {
  os::FileHandle file = os::kNoFile;
  bool sized = false;
  std::uint16_t recordSize = 0;
  std::uint64_t size = 0;  // of a file opened for its size, as it was opened
  std::optional<TextReader> reader;  // set for text files opened for reading
  std::optional<AppendPlan> append;  // set for text files opened for appending

  ~Open() {
    if (file != os::kNoFile) os::Close(file);
  }
};

HostFiles::HostFiles(HostDrives& drives) : drives_(drives) {}
HostFiles::~HostFiles() = default;

DosStatus HostFiles::FreeSlot(int& slot) const {
  for (slot = 0; slot < kSlots; ++slot) {
    if (!slots_[slot]) return kDosOk;
  }
  return kDosTooManyOpenFiles;
}

HostFiles::Open* HostFiles::OpenOfHandle(int handle, bool sized) const {
  if (handle < 0 || handle >= kSlots || !slots_[handle] || slots_[handle]->sized != sized) return nullptr;
  return slots_[handle].get();
}

DosStatus HostFiles::Close(int& handle, bool sized) {
  if (!OpenOfHandle(handle, sized)) return kDosInvalidHandle;
  std::unique_ptr<Open> open = std::move(slots_[handle]);
  handle = -1;
  DosStatus status = kDosOk;
  if (open->append) status = open->append->Commit(open->file);
  os::FileHandle file = open->file;
  open->file = os::kNoFile;
  if (os::Close(file) != kDosOk && status == kDosOk) status = kDosDiskWriteError;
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
  os::Access access = mode == TextMode::kRead     ? os::Access::kRead
                      : mode == TextMode::kAppend ? os::Access::kReadWrite
                                                  : os::Access::kWrite;
  // An existing file is truncated only after its write attribute was seen.
  os::EntryInfo info;
  DosStatus opened = OpenOrdinary(where.hostPath, access, create, open->file, info);
  if (create) drives_.BeginCommand();  // a new name: its directory is read again
  if (opened) return opened;
  if (mode == TextMode::kRead) {
    open->reader.emplace(open->file, os::Read);
  } else if (!create) {
    // On DOS a read-only file is one without the write attribute, whoever asks.
    if (info.readOnly) return kDosAccessDenied;
    if (mode == TextMode::kCreate) {
      if (DosStatus status = os::Truncate(open->file, 0)) return status;
    }
    if (mode == TextMode::kAppend) {
      open->append.emplace();
      if (DosStatus status = open->append->Prepare(open->file, info.size)) return status;
    }
  }
  slots_[slot] = std::move(open);
  file.handle = slot;
  return kDosOk;
}

DosStatus HostFiles::WriteText(TextFile& file, std::string_view text) {
  Open* open = OpenOfHandle(file.handle, false);
  if (!open) return kDosInvalidHandle;
  if (open->reader) return kDosAccessDenied;
  if (open->append) {
    open->append->text.append(text);
    return kDosOk;
  }
  if (text.empty()) return kDosOk;
  std::uint64_t before;
  bool known = os::SizeOf(open->file, before) == kDosOk;
  DosStatus status = os::Write(open->file, text);
  // What did fit of a failed write is taken back: no half line is left.
  if (status != kDosOk && known && os::Truncate(open->file, before) == kDosOk) os::SeekTo(open->file, before);
  return status;
}

DosStatus HostFiles::WriteLineEnd(TextFile& file) {
  Open* open = OpenOfHandle(file.handle, false);
  return WriteText(file, open && open->append ? open->append->lineEnd : kCrLf);
}

// The reader of a text file opened for reading; status tells why not.
TextReader* HostFiles::Reader(TextFile& file, DosStatus& status) {
  Open* open = OpenOfHandle(file.handle, false);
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

DosStatus HostFiles::InsertBeforeLine(TextFile& file, std::uint32_t line) {
  Open* open = OpenOfHandle(file.handle, false);
  if (!open) return kDosInvalidHandle;
  // Only an append moves, and only before its text is there.
  if (!open->append || !open->append->text.empty()) return kDosAccessDenied;
  return open->append->InsertBefore(open->file, line);
}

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
  os::EntryInfo info;
  if (DosStatus status = OpenOrdinary(where.hostPath, os::Access::kRead, false, open->file, info)) return status;
  open->size = info.size;
  slots_[slot] = std::move(open);
  file.handle = slot;
  return kDosOk;
}

DosStatus HostFiles::FileSizeInRecords(SizedFile& file, std::uint32_t& records) {
  Open* open = OpenOfHandle(file.handle, true);
  if (!open) return kDosInvalidHandle;
  // The size the open saw: nothing the shell does to a file opened only
  // for its size changes it, and asking the host again costs a call.
  std::uint64_t count = open->size / open->recordSize;
  records = count > std::numeric_limits<std::uint32_t>::max() ? std::numeric_limits<std::uint32_t>::max()
                                                               : static_cast<std::uint32_t>(count);
  return kDosOk;
}

DosStatus HostFiles::CloseSized(SizedFile& file) { return Close(file.handle, true); }
