#pragma once

#include <string_view>

// DOS 8.3 matching: name and extension compared separately, "?" matches
// any one character (also none), "*" the rest of its part. Both sides are
// taken without regard to letter case.
bool MatchesDosPattern(std::string_view pattern, std::string_view name);
bool HasWildcards(std::string_view pattern);
// The 11-character form DOS compares: 8 of name, 3 of extension, blank
// padded, "*" spread into "?", upper case.
void SpreadDosName(std::string_view text, char out[11]);
bool MatchesSpread(const char pattern[11], std::string_view name);
