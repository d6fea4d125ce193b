/*
 * Does the file and directory work with Win32 calls. Paths come in as UTF-8, are widened by
 * WidePath for the system, and go back narrowed. OpenFile hands out a Windows handle as a
 * FileHandle, which the calls below take until Close ends it. Read, Write and SeekTo work at the
 * handle's file position, while ReadAt and WriteAt name their own offset. Failures come back as
 * DOS numbers, false or nullopt, and GetLastError is read before another call can change it.
 */
#include <windows.h>

#include "host/os_files.h"
#include "host/windows/entry.h"
#include "host/windows/errors.h"
#include "host/windows/wide.h"

namespace os {

namespace {

// Undoes the cast in OpenFile; kNoFile must not be passed on from here as if it were open.
HANDLE AsHandle(FileHandle file) { return reinterpret_cast<HANDLE>(file); }

// The stamp in the local time of the machine, as DOS keeps it.
LocalTime LocalOf(const FILETIME& stamp) {
  FILETIME local;
  SYSTEMTIME parts;
  LocalTime result;
  // A stamp that cannot be converted leaves the result as LocalTime builds it, and the entry
  // itself still counts as found.
  if (!FileTimeToLocalFileTime(&stamp, &local) || !FileTimeToSystemTime(&local, &parts)) return result;
  result.year = parts.wYear;
  result.month = parts.wMonth;
  result.day = parts.wDay;
  result.hour = parts.wHour;
  result.minute = parts.wMinute;
  result.second = parts.wSecond;
  return result;
}

void Fill(DWORD attributes, DWORD sizeHigh, DWORD sizeLow, const FILETIME& written, EntryInfo& info) {
  info.kind = attributes & FILE_ATTRIBUTE_DIRECTORY ? EntryKind::kDirectory : EntryKind::kFile;
  info.hidden = attributes & FILE_ATTRIBUTE_HIDDEN;
  info.readOnly = attributes & FILE_ATTRIBUTE_READONLY;
  info.system = attributes & FILE_ATTRIBUTE_SYSTEM;
  // Directories report size 0 whatever Windows says. For files the halves are joined after
  // widening: high 1, low 0 is 4 GiB.
  info.size = info.kind == EntryKind::kDirectory ? 0 : (static_cast<std::uint64_t>(sizeHigh) << 32 | sizeLow);
  info.modified = LocalOf(written);
}

bool FillFromHandle(HANDLE handle, EntryInfo& info) {
  BY_HANDLE_FILE_INFORMATION data;
  if (!GetFileInformationByHandle(handle, &data)) return false;
  Fill(data.dwFileAttributes, data.nFileSizeHigh, data.nFileSizeLow, data.ftLastWriteTime, info);
  return true;
}

// Splits an offset into the two halves that ReadFile and WriteFile take: 0x100000010 becomes
// OffsetHigh 1 and Offset 0x10. The rest stays zero, with no event, as the handles are opened for
// blocking calls.
OVERLAPPED At(std::uint64_t at) {
  OVERLAPPED place{};
  place.Offset = static_cast<DWORD>(at);
  place.OffsetHigh = static_cast<DWORD>(at >> 32);
  return place;
}

// One call moves at most this much; a longer transfer goes on in pieces.
constexpr std::size_t kMostAtOnce = 1u << 30;

}  // namespace

bool StatEntry(const std::string& path, std::string_view, EntryInfo& info) {
  std::wstring wide = WidePath(path);
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data)) return false;
  // The plain query does not follow links, so its attributes and size are good only for an entry
  // that is no reparse point.
  if (!(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    Fill(data.dwFileAttributes, data.nFileSizeHigh, data.nFileSizeLow, data.ftLastWriteTime, info);
    return true;
  }
  // A link: what it leads to, as on POSIX; a dangling one cannot be seen.
  HANDLE handle = OpenEntry(wide);
  // OpenEntry follows the link, so a missing target fails here and the entry is reported as not
  // there.
  if (handle == INVALID_HANDLE_VALUE) return false;
  bool known = FillFromHandle(handle, info);
  CloseHandle(handle);
  return known;
}

DosStatus OpenFile(const std::string& path, Access access, bool create, FileHandle& file, EntryInfo& info) {
  // Set first, so that a failed CreateFileW leaves the caller with kNoFile and not an old handle.
  file = kNoFile;
  DWORD desired = access == Access::kRead    ? GENERIC_READ
                  : access == Access::kWrite ? GENERIC_WRITE
                                             : GENERIC_READ | GENERIC_WRITE;
  // With create, an existing file is emptied; without it, a missing file is an error. All sharing
  // is granted, so others may read, write, rename or delete the file while it is open here.
  HANDLE handle = CreateFileW(WidePath(path).c_str(), desired, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, create ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return DosErrorOf(GetLastError());
  file = reinterpret_cast<FileHandle>(handle);
  // CON, NUL, COM1 and the like open as devices under any directory.
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    // A device has no size or stamp to ask for; the info is reset so that nothing from an earlier
    // entry remains.
    info = EntryInfo();
    info.kind = EntryKind::kOther;
    return kDosOk;
  }
  if (!FillFromHandle(handle, info)) return DosErrorOf(GetLastError());
  return kDosOk;
}

// Makes a single call, so got may be less than want even before the end, for instance from a pipe
// or a console. A caller that needs it all must call again.
DosStatus Read(FileHandle file, char* buffer, std::size_t want, std::size_t& got) {
  got = 0;
  DWORD n = 0;
  if (!ReadFile(AsHandle(file), buffer, static_cast<DWORD>(want < kMostAtOnce ? want : kMostAtOnce), &n, nullptr)) {
    DWORD error = GetLastError();
    // The end of the data is no error: a pipe whose writer has gone reads like a file at its end,
    // with got 0.
    if (error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE) return kDosOk;
    return kDosDiskReadError;
  }
  got = n;
  return kDosOk;
}

// Goes on until want bytes are in or the file ends, so on kDosOk a short got means the end. On an
// error, got still tells how many bytes came before it.
DosStatus ReadAt(FileHandle file, char* buffer, std::size_t want, std::uint64_t at, std::size_t& got) {
  got = 0;
  while (got < want) {
    // The offset is made anew from got each round, so the pieces follow on: 2.5 GiB from offset 0
    // are asked for at 0, 1 GiB and 2 GiB.
    OVERLAPPED place = At(at + got);
    DWORD n = 0;
    std::size_t piece = want - got < kMostAtOnce ? want - got : kMostAtOnce;
    if (!ReadFile(AsHandle(file), buffer + got, static_cast<DWORD>(piece), &n, &place)) {
      // With an explicit offset, reading at or past the end fails with this error instead of
      // giving 0 bytes.
      if (GetLastError() == ERROR_HANDLE_EOF) break;
      return kDosDiskReadError;
    }
    if (n == 0) break;
    got += n;
  }
  return kDosOk;
}

// Writes everything or fails; after a failure, earlier pieces may already be in the file. Empty
// input succeeds without a call.
DosStatus WriteAt(FileHandle file, std::string_view bytes, std::uint64_t at) {
  while (!bytes.empty()) {
    OVERLAPPED place = At(at);
    DWORD n = 0;
    std::size_t piece = bytes.size() < kMostAtOnce ? bytes.size() : kMostAtOnce;
    // Success with 0 bytes written counts as a failure, as the loop would otherwise never end.
    if (!WriteFile(AsHandle(file), bytes.data(), static_cast<DWORD>(piece), &n, &place) || n == 0) {
      return kDosDiskWriteError;
    }
    bytes.remove_prefix(n);
    at += n;
  }
  return kDosOk;
}

// Like WriteAt, but at the file position, which each call moves on; this also serves devices and
// pipes, which have no offsets.
DosStatus Write(FileHandle file, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD n = 0;
    std::size_t piece = bytes.size() < kMostAtOnce ? bytes.size() : kMostAtOnce;
    if (!WriteFile(AsHandle(file), bytes.data(), static_cast<DWORD>(piece), &n, nullptr) || n == 0) {
      return kDosDiskWriteError;
    }
    bytes.remove_prefix(n);
  }
  return kDosOk;
}

DosStatus SizeOf(FileHandle file, std::uint64_t& size) {
  LARGE_INTEGER value;
  if (!GetFileSizeEx(AsHandle(file), &value)) return DosErrorOf(GetLastError());
  size = static_cast<std::uint64_t>(value.QuadPart);
  return kDosOk;
}

// A place past the end is accepted and does not lengthen the file by itself; a later write there
// does.
DosStatus SeekTo(FileHandle file, std::uint64_t at) {
  LARGE_INTEGER place;
  place.QuadPart = static_cast<LONGLONG>(at);
  return SetFilePointerEx(AsHandle(file), place, nullptr, FILE_BEGIN) ? DosStatus{kDosOk} : DosErrorOf(GetLastError());
}

// Leaves the file position where it was, as ftruncate does.
DosStatus Truncate(FileHandle file, std::uint64_t size) {
  // Set through the handle's information because SetEndOfFile would cut at the file position,
  // which would have to be moved and put back.
  FILE_END_OF_FILE_INFO end;
  end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
  if (!SetFileInformationByHandle(AsHandle(file), FileEndOfFileInfo, &end, sizeof end)) return DosErrorOf(GetLastError());
  return kDosOk;
}

// FlushFileBuffers needs a handle opened for writing; one opened with Access::kRead makes this
// report a write error.
DosStatus Sync(FileHandle file) { return FlushFileBuffers(AsHandle(file)) ? kDosOk : kDosDiskWriteError; }

DosStatus Close(FileHandle file) { return CloseHandle(AsHandle(file)) ? kDosOk : kDosDiskWriteError; }

std::vector<std::pair<char, std::string>> DefaultDrives() {
  std::vector<std::pair<char, std::string>> drives;
  DWORD present = GetLogicalDrives();
  for (int i = 0; i < 26; i++) {
    // Bit 0 is A:, bit 1 is B: and so on: a mask of 0b1100 gives C: and D:. The directory has no
    // trailing slash.
    if (present & (1u << i)) drives.emplace_back(static_cast<char>('A' + i), std::string{static_cast<char>('A' + i), ':'});
  }
  return drives;
}

// Resolves links by asking the open handle for its final path, and gives nullopt for whatever is
// not a directory.
std::optional<std::string> RealDirectory(const std::string& path) {
  if (path.empty()) return std::nullopt;
  HANDLE handle = OpenEntry(WidePath(path));
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION data;
  std::wstring real(MAX_PATH, L'\0');
  DWORD n = 0;
  if (GetFileInformationByHandle(handle, &data) && (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    n = GetFinalPathNameByHandleW(handle, real.data(), static_cast<DWORD>(real.size()), FILE_NAME_NORMALIZED);
    // On success n is the length without the NUL and so below the size; otherwise it is the size
    // needed, NUL included, and the second call gets that much.
    if (n >= real.size()) {
      real.resize(n);
      n = GetFinalPathNameByHandleW(handle, real.data(), static_cast<DWORD>(real.size()), FILE_NAME_NORMALIZED);
    }
  }
  CloseHandle(handle);
  // n is still 0 when the entry was no directory or the query failed; too large means that the
  // path grew between the calls.
  if (n == 0 || n >= real.size()) return std::nullopt;
  real.resize(n);
  return NarrowPath(real);
}

std::optional<std::string> WorkingDirectory() {
  // Asked with no buffer, the call gives the size with the NUL; the second call gives the length
  // without it. For C:\A that is 5, then 4.
  DWORD n = GetCurrentDirectoryW(0, nullptr);
  if (n == 0) return std::nullopt;
  std::wstring cwd(n, L'\0');
  n = GetCurrentDirectoryW(n, cwd.data());
  if (n == 0 || n >= cwd.size()) return std::nullopt;
  cwd.resize(n);
  return NarrowPath(cwd);
}

DosStatus ChangeWorkingDirectory(const std::string& path) {
  return SetCurrentDirectoryW(WidePath(path).c_str()) ? DosStatus{kDosOk} : DosErrorOf(GetLastError());
}

std::string AbsolutePath(std::string_view path) {
  // A PATH element may be quoted, as Windows allows for names with ";".
  if (path.size() >= 2 && path.front() == '"' && path.back() == '"') path = path.substr(1, path.size() - 2);
  std::wstring wide = WidePath(path);
  // Works on the text alone, taking the current directory for a relative path, so the file need
  // not exist. This size includes the NUL, the later one does not.
  DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (n == 0) return std::string(path);
  std::wstring full(n, L'\0');
  n = GetFullPathNameW(wide.c_str(), n, full.data(), nullptr);
  full.resize(n);
  return NarrowPath(full);
}

char PathListSeparator() { return ';'; }

// The spelling the calls are given (WidePath), in UTF-8.
std::string NativePath(std::string path) { return Narrow(WidePath(path)); }

}  // namespace os
