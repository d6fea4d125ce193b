#include <string>
#include <vector>

#include "bridge/run_bridge.h"
#include "host/windows/wide.h"

// Windows hands the words over in UTF-16; the bridge keeps UTF-8.
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; i++) args.push_back(Narrow(argv[i]));
  return RunBridge(nullptr, args);
}
