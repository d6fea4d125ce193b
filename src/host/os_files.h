#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dos/dos.h"

// The file system calls the shared host view stands on; posix/ and
// windows/ each realise them. Host paths here are UTF-8 with "/" between
// components; "" is the root of a POSIX host and "C:" the root of a
// Windows drive, so that joining a component is always root + "/" + name.
namespace os {

using FileHandle = std::intptr_t;
inline constexpr FileHandle kNoFile = -1;

enum class EntryKind : std::uint8_t { kMissing, kDirectory, kFile, kOther };

struct LocalTime {
  int year = 1980, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

struct EntryInfo {
  EntryKind kind = EntryKind::kMissing;
  // As the host marks them: a leading dot on POSIX, the attributes on Windows.
  bool hidden = false;
  bool readOnly = false;
  bool system = false;
  std::uint64_t size = 0;
  LocalTime modified;
};

// The entry a path names, links followed; name is its last component as
// listed. False when it cannot be seen.
bool StatEntry(const std::string& path, std::string_view name, EntryInfo& info);

enum class Access : std::uint8_t { kRead, kWrite, kReadWrite };

// Opens without blocking on a device or FIFO and without the C runtime's
// text mode: every byte as it is on disk. create makes the file (empty)
// when it is missing or truncates it. info describes what was opened; the
// caller refuses what is not an ordinary file.
DosStatus OpenFile(const std::string& path, Access access, bool create, FileHandle& file, EntryInfo& info);
// Up to want bytes from the file position; 0 at the end.
DosStatus Read(FileHandle file, char* buffer, std::size_t want, std::size_t& got);
// Up to want bytes at a place; fewer only at the end. ReadAt and WriteAt
// may move the file position: a file is read and written either at places
// or in sequence, not both.
DosStatus ReadAt(FileHandle file, char* buffer, std::size_t want, std::uint64_t at, std::size_t& got);
DosStatus WriteAt(FileHandle file, std::string_view bytes, std::uint64_t at);
// All bytes at the file position; 101 when they do not fit.
DosStatus Write(FileHandle file, std::string_view bytes);
DosStatus SizeOf(FileHandle file, std::uint64_t& size);
DosStatus SeekTo(FileHandle file, std::uint64_t at);
DosStatus Truncate(FileHandle file, std::uint64_t size);
DosStatus Sync(FileHandle file);
DosStatus Close(FileHandle file);

// The drives of the DOS view when none are mapped, with their roots: C:
// over the root of a POSIX host, the machine's own drives on Windows.
std::vector<std::pair<char, std::string>> DefaultDrives();

// The canonical path of a directory, links followed ("" for the POSIX
// root); nothing when it is missing or no directory.
std::optional<std::string> RealDirectory(const std::string& path);
// Nothing when the host cannot say it (a removed directory, no access).
std::optional<std::string> WorkingDirectory();
DosStatus ChangeWorkingDirectory(const std::string& path);

// A path of a host path list (PATH) made absolute against the working
// directory; the separator of such lists; a path as a child program is
// given it, in the host's own spelling.
std::string AbsolutePath(std::string_view path);
char PathListSeparator();
std::string NativePath(std::string path);

}  // namespace os
