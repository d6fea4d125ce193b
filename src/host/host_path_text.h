#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Paths as text, shared by the parts of the DOS view of the host's drives.

// The services take a DOS name of at most this many characters; a longer
// one is never cut and acted on.
inline constexpr std::size_t kDosNameLimit = 79;

inline bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The components of a path with "\" or "/" between them, empty ones left out.
std::vector<std::string_view> SplitComponents(std::string_view path);

// A drive's root with host components below it.
std::string JoinHost(const std::string& root, const std::vector<std::string>& parts);
