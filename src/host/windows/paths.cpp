/*
 * Measures the root a path begins with: a share's two separators, a drive with or without the
 * separator after it, one separator, or nothing.
 */
#include "host/os_paths.h"

#include "dos/text.h"

namespace os {

std::string_view PathRoot(std::string_view path) {
  // Tested first, or the last line would take just one separator.
  if (path.size() >= 2 && IsPathSeparator(path[0]) && IsPathSeparator(path[1])) return path.substr(0, 2);  // a share
  if (path.size() >= 2 && path[1] == ':' && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'))) {
    return path.substr(0, path.size() >= 3 && IsPathSeparator(path[2]) ? 3 : 2);
  }
  return path.substr(0, !path.empty() && IsPathSeparator(path[0]) ? 1 : 0);
}

}  // namespace os
