#pragma once

#include <string_view>

// DOS 8.3 matching: name and extension compared separately, "?" matches
// any one character (also none), "*" the rest of its part. Both sides are
// taken without regard to letter case.
bool MatchesDosPattern(std::string_view pattern, std::string_view name);
bool HasWildcards(std::string_view pattern);
