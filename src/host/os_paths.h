#pragma once

#include <string_view>

// The host's own rules for the spelling of a path.
namespace os {

// The beginning of a path that names where it starts, which folding ".."
// never goes above: "/" on every host; on Windows also "//" before a
// network share and "C:/" or "C:" before a path on a drive. "" when the
// path is relative.
std::string_view PathRoot(std::string_view path);

}  // namespace os
