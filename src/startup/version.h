#pragma once

#include <string_view>

// Shown in the banner and the farewell.
inline constexpr std::string_view kVersion = "0.8 Beta";

// The release as --version and the packages name it (TALMEX_RELEASE, from
// the build's one place): GNU's first line ends with the number alone,
// which programs parse.
inline constexpr std::string_view kVersionText =
    "talmex (Zorvane) " TALMEX_RELEASE "\n"
    "Copyright (C) 2026 The Zorvane developers\n"
    "License MIT: <https://opensource.org/license/mit>\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";
