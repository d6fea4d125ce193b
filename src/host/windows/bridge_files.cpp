#include <windows.h>

#include "host/os_bridge.h"
#include "host/windows/wide.h"

namespace os {

namespace {

std::size_t NameStart(std::string_view path) {
  std::size_t cut = path.find_last_of("\\/:");
  return cut == std::string_view::npos ? 0 : cut + 1;
}

std::wstring FullWide(const std::wstring& path) {
  DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (n == 0) return path;
  std::wstring full(n, L'\0');
  n = GetFullPathNameW(path.c_str(), n, full.data(), nullptr);
  full.resize(n);
  // Without a trailing separator, except at a root (C:\).
  if (full.size() > 3 && (full.back() == L'\\' || full.back() == L'/')) full.pop_back();
  return full;
}

}  // namespace

std::string InvokedPath(const char*) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n < path.size()) {
      path.resize(n);
      return Narrow(path);
    }
    path.resize(path.size() * 2);
  }
}

std::string ResolvedPath(const std::string& path) { return Narrow(FullWide(Wide(path))); }

std::string FullName(const std::string& path) { return ResolvedPath(path); }

bool SamePath(const std::string& a, const std::string& b) {
  std::wstring x = Wide(a), y = Wide(b);
  for (wchar_t& c : x)
    if (c == L'/') c = L'\\';
  for (wchar_t& c : y)
    if (c == L'/') c = L'\\';
  return CompareStringOrdinal(x.data(), static_cast<int>(x.size()), y.data(), static_cast<int>(y.size()), TRUE) ==
         CSTR_EQUAL;
}

std::string JoinPath(const std::string& directory, const std::string& name) {
  if (directory.empty() || directory.back() == '\\' || directory.back() == '/') return directory + name;
  return directory + "\\" + name;
}

std::string DirectoryPart(const std::string& path) {
  std::size_t start = NameStart(path);
  if (start == 0) return ".";
  std::size_t end = start;
  if ((path[end - 1] == '\\' || path[end - 1] == '/') && end > 1 && path[end - 2] != ':') --end;
  return path.substr(0, end);
}

std::string NamePart(const std::string& path) { return path.substr(NameStart(path)); }

bool IsFile(const std::string& path) {
  DWORD attributes = GetFileAttributesW(WidePath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsDirectory(const std::string& path) {
  DWORD attributes = GetFileAttributesW(WidePath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsStartable(const std::string& path) { return IsFile(path); }

std::vector<std::string> DirectoryNames(const std::string& directory) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((WidePath(JoinPath(directory, "*"))).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(Narrow(name));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

std::string FileState(const std::string& path) {
  HANDLE file = CreateFileW(WidePath(path).c_str(), FILE_READ_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "";
  BY_HANDLE_FILE_INFORMATION info{};
  FILE_BASIC_INFO basic{};
  GetFileInformationByHandle(file, &info);
  GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic);
  CloseHandle(file);
  return std::to_string(info.dwVolumeSerialNumber) + ":" + std::to_string(info.nFileIndexHigh) + ":" +
         std::to_string(info.nFileIndexLow) + ":" + std::to_string(info.nFileSizeHigh) + ":" +
         std::to_string(info.nFileSizeLow) + ":" + std::to_string(basic.LastWriteTime.QuadPart) + ":" +
         std::to_string(basic.ChangeTime.QuadPart);
}

std::vector<std::string> PathDirectories() {
  std::vector<std::string> directories;
  std::wstring path;
  DWORD n = GetEnvironmentVariableW(L"PATH", nullptr, 0);
  if (n > 0) {
    path.resize(n);
    path.resize(GetEnvironmentVariableW(L"PATH", path.data(), n));
  }
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find(L';', start);
    if (end == std::wstring::npos) end = path.size();
    std::wstring directory = path.substr(start, end - start);
    start = end + 1;
    // A PATH element may be quoted, as Windows allows for names with ';'.
    if (directory.size() >= 2 && directory.front() == L'"' && directory.back() == L'"')
      directory = directory.substr(1, directory.size() - 2);
    if (!directory.empty()) directories.push_back(Narrow(directory));
  }
  return directories;
}

std::string MakeTempDirectory() {
  wchar_t base[MAX_PATH + 1], file[MAX_PATH + 1];
  if (!GetTempPathW(MAX_PATH + 1, base) || !GetTempFileNameW(base, L"qcc", 0, file)) return "";
  // The unique name GetTempFileNameW made becomes the directory.
  DeleteFileW(file);
  return CreateDirectoryW(file, nullptr) ? Narrow(file) : std::string();
}

void RemoveTree(const std::string& path) {
  for (const std::string& name : DirectoryNames(path)) DeleteFileW(WidePath(JoinPath(path, name)).c_str());
  RemoveDirectoryW(WidePath(path).c_str());
}

bool WriteWholeFile(const std::string& path, std::string_view bytes) {
  HANDLE handle = CreateFileW(WidePath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_TEMPORARY, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  BOOL whole = WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(handle);
  return whole && written == bytes.size();
}

std::string ReadFileStart(const std::string& path, std::size_t count) {
  HANDLE handle = CreateFileW(WidePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::string();
  std::string bytes(count, '\0');
  DWORD got = 0;
  if (!ReadFile(handle, bytes.data(), static_cast<DWORD>(count), &got, nullptr)) got = 0;
  CloseHandle(handle);
  bytes.resize(got);
  return bytes;
}

void UnsetEnvironment(const std::string& name) { SetEnvironmentVariableW(Wide(name).c_str(), nullptr); }

// .\-name, .\+name, \dir\name for /dir/name: the same file, never an option.
std::string AsFileName(std::string name) {
  if (!name.empty() && (name[0] == '-' || name[0] == '+')) return ".\\" + name;
  if (!name.empty() && name[0] == '/')
    for (char& c : name)
      if (c == '/') c = '\\';
  return name;
}

}  // namespace os
