/*
 * Lists a directory and stamps it, so that a caller can compare two stamps to tell whether it has
 * changed. StampOf reads identity and times through one handle; ReadDirectory calls it first and
 * then walks the entries. Times here, ClockNs included, go through Nanoseconds and so share one
 * scale.
 */
#include <windows.h>

#include "host/os_directory.h"
#include "host/windows/entry.h"
#include "host/windows/wide.h"

namespace os {

namespace {

// 100 ns steps since 1601 to nanoseconds since 1970.
std::int64_t Nanoseconds(std::int64_t ticks) { return (ticks - 116444736000000000LL) * 100; }
std::int64_t Nanoseconds(const FILETIME& stamp) {
  // The high half is widened before the shift, as a 32-bit value cannot be shifted by 32: high 1
  // and low 5 make 4294967301 ticks.
  return Nanoseconds(static_cast<std::int64_t>(static_cast<std::uint64_t>(stamp.dwHighDateTime) << 32 |
                                               stamp.dwLowDateTime));
}

}  // namespace

// The volume and file index stand for device and inode; the change time
// is the one NTFS keeps beside the write time.
bool StampOf(const std::string& path, DirectoryStamp& stamp) {
  HANDLE handle = OpenEntry(WidePath(path));
  if (handle == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION data;
  FILE_BASIC_INFO basic;
  bool directory = GetFileInformationByHandle(handle, &data) && (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  if (directory) {
    stamp.device = data.dwVolumeSerialNumber;
    stamp.inode = static_cast<std::uint64_t>(data.nFileIndexHigh) << 32 | data.nFileIndexLow;
    stamp.modifiedNs = Nanoseconds(data.ftLastWriteTime);
    // A file system that does not give the basic information gets the write time for both stamps.
    stamp.changedNs = GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic)
                          ? Nanoseconds(basic.ChangeTime.QuadPart)
                          : stamp.modifiedNs;
  }
  CloseHandle(handle);
  return directory;
}

bool ReadDirectory(const std::string& path, std::string& names, std::vector<std::uint8_t>& lengths,
                   DirectoryStamp& stamp, bool& anyDirectory) {
  names.clear();
  lengths.clear();
  anyDirectory = false;
  // Stamped before the listing: a change made while the names are read then leaves the older stamp
  // with the caller, instead of a new stamp on an old list.
  if (!StampOf(path, stamp)) return false;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileExW(WideEntriesOf(path).c_str(), FindExInfoBasic, &found, FindExSearchNameMatch,
                                   nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (search == INVALID_HANDLE_VALUE) {
    // A drive's root lists no "." and "..", so an empty one lists nothing.
    return GetLastError() == ERROR_FILE_NOT_FOUND;
  }
  do {
    std::wstring_view name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    // A reparse point counts too, since a link may lead to a directory; the flag can thus be set
    // where there is none.
    anyDirectory |= (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0;
    std::size_t at = names.size();
    names += Narrow(name);
    // The length leaves out the NUL, which is added after it: "AB" and "C" give "AB\0C\0" with
    // lengths for 2 and 1.
    lengths.push_back(LengthByte(names.size() - at));
    names += '\0';
  } while (FindNextFileW(search, &found));
  // Read before FindClose, which may set another error. Any other reason for the stop means that
  // the list is cut short.
  bool complete = GetLastError() == ERROR_NO_MORE_FILES;
  FindClose(search);
  return complete;
}

std::int64_t ClockNs() {
  FILETIME now;
  GetSystemTimePreciseAsFileTime(&now);
  return Nanoseconds(now);
}

}  // namespace os
