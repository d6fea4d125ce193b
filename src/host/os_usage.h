#pragma once

#include <string>

// The --help text: the host's own paths and drive letters in its examples.
// Lines end with "\n" alone; a Windows stdout in text mode writes CR LF.
namespace os {
std::string UsageText();
}  // namespace os
