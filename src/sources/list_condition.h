#pragma once

#include <string_view>

#include "sources/list_defines.h"

// Whether the expression of an #if or #elif line holds: defined(NAME),
// defined NAME, numbers, names (a defined one counts as 1, as a name
// defined empty or to 1 does for the compiler), !, &&, || and brackets.
// What it cannot read does not hold.
bool ConditionHolds(std::string_view expression, const ListDefines& defines);
