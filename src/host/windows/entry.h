#pragma once

#include <windows.h>

#include <string>

// Opened for what it is, not for its contents: a directory too, and with
// no sharing denied to others. INVALID_HANDLE_VALUE when it cannot be.
inline HANDLE OpenEntry(const std::wstring& path) {
  return CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}
