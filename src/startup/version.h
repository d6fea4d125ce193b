#pragma once

#include <string_view>

// Shown in the banner and the farewell.
inline constexpr std::string_view kVersion = "0.8 Beta";
