#include "host/os_paths.h"

namespace os {

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace

std::string_view PathRoot(std::string_view path) {
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) return path.substr(0, 2);  // a share
  if (path.size() >= 2 && path[1] == ':' && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'))) {
    return path.substr(0, path.size() >= 3 && IsSeparator(path[2]) ? 3 : 2);
  }
  return path.substr(0, !path.empty() && IsSeparator(path[0]) ? 1 : 0);
}

}  // namespace os
