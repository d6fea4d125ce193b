/*
 * Gives "/" for an absolute path and an empty view otherwise.
 */
#include "host/os_paths.h"

namespace os {

std::string_view PathRoot(std::string_view path) { return path.substr(0, path.starts_with('/') ? 1 : 0); }

}  // namespace os
