#pragma once

#include <string>
#include <string_view>

// The UTF-16 boundary: the host view keeps UTF-8 and "/" (os_files.h),
// Windows takes UTF-16 and "\".
std::wstring Wide(std::string_view utf8);
std::string Narrow(std::wstring_view wide);
// "C:" -> "C:\", "C:/a/b" -> "C:\a\b".
std::wstring WidePath(std::string_view path);
// The other way, without the "\\?\" that some calls put in front and
// without a trailing separator: "\\?\C:\a\" -> "C:/a", "C:\" -> "C:".
std::string NarrowPath(std::wstring_view path);
// The name of a directory's entries for FindFirstFileExW: "C:\a\*".
std::wstring WideEntriesOf(std::string_view directory);
