#include <string>
#include <vector>

#include "bridge/run_bridge.h"

int main(int argc, char** argv) {
  return RunBridge(argc > 0 ? argv[0] : nullptr, std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
}
