#pragma once

#include <string>

// The --help text: the host's own paths and drive letters in its examples.
namespace os {
std::string UsageText();
}  // namespace os
