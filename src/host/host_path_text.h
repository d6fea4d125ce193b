#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "dos/text.h"

// Paths as text, shared by the parts of the DOS view of the host's drives.

// The services take a DOS name of at most this many characters; a longer
// one is never cut and acted on.
inline constexpr std::size_t kDosNameLimit = 255;
// A current directory below its drive's "C:\": the full name holds 255.
inline constexpr std::size_t kDosCurrentDirLimit = kDosNameLimit - 3;

// The components of a path with "\" or "/" between them, empty ones left out.
std::vector<std::string_view> SplitComponents(std::string_view path);

// A drive's root is "" over the POSIX root and "C:" over a Windows drive
// (os_files.h), so a component joins it as root + "/" + name; only the
// POSIX root, as a directory of its own, is spelled "/". These are the one
// place that knows it.

// A drive's root, or a path below it, as the directory the os calls take.
inline std::string HostDirectory(std::string path) {
  if (path.empty()) path.push_back('/');
  return path;
}
// Adds a component to the path of a directory, in place.
inline void AppendHostName(std::string& directory, std::string_view name) {
  if (directory.empty() || directory.back() != '/') directory.push_back('/');
  directory.append(name);
}
// The path of an entry in a directory.
inline std::string HostChild(const std::string& directory, std::string_view name) {
  std::string path;
  path.reserve(directory.size() + 1 + name.size());
  path = directory;
  AppendHostName(path, name);
  return path;
}
// A drive's root with host components below it, as a directory.
std::string JoinHost(const std::string& root, const std::vector<std::string>& parts);
