#pragma once

#include <string>

namespace os {

// The shared view spells the root "" (no trailing slash on any directory);
// the system calls want "/" for it.
inline const char* PathOf(const std::string& path) { return path.empty() ? "/" : path.c_str(); }

}  // namespace os
