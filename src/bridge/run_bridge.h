#pragma once

#include <string>
#include <vector>

// The bridge's role by the name it was started under: argv0 as the host
// gave it, args the words behind it. The exit status.
int RunBridge(const char* argv0, const std::vector<std::string>& args);
