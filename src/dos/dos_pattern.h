#pragma once

#include <string_view>

// DOS matching, on long names as on 8.3 ones: the part before the last
// dot and the part after it compared separately, "?" matches any one
// character (also none, at the end of a part), "*" the rest of its part.
// Both sides are taken without regard to letter case; "." and ".." are
// names without an extension.
bool MatchesDosPattern(std::string_view pattern, std::string_view name);
bool HasWildcards(std::string_view pattern);
