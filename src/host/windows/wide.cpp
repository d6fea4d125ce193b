#include "host/windows/wide.h"

#include <windows.h>

std::wstring Wide(std::string_view utf8) {
  if (utf8.empty()) return std::wstring();
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
  return wide;
}

std::string Narrow(std::wstring_view wide) {
  if (wide.empty()) return std::string();
  int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), n, nullptr, nullptr);
  return utf8;
}

std::wstring WidePath(std::string_view path) {
  std::wstring wide = Wide(path);
  for (wchar_t& c : wide) {
    if (c == L'/') c = L'\\';
  }
  // A bare "C:" would mean the drive's current directory, not its root.
  if (wide.size() == 2 && wide[1] == L':') wide += L'\\';
  return wide;
}

std::string NarrowPath(std::wstring_view path) {
  if (path.substr(0, 8) == L"\\\\?\\UNC\\") {
    path.remove_prefix(8);
    return "//" + NarrowPath(path);
  }
  if (path.substr(0, 4) == L"\\\\?\\") path.remove_prefix(4);
  std::string shared = Narrow(path);
  for (char& c : shared) {
    if (c == '\\') c = '/';
  }
  while (shared.size() > 1 && shared.back() == '/' && shared != "//") shared.pop_back();
  return shared;
}

std::wstring WideEntriesOf(std::string_view directory) {
  std::wstring pattern = WidePath(directory);
  if (pattern.empty() || pattern.back() != L'\\') pattern += L'\\';
  return pattern + L'*';
}
