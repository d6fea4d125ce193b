#include "host/os_bridge.h"

namespace os {

const BridgeNames& HostBridgeNames() {
  static const BridgeNames names{
      .compilers = {"fteqcc", "gmqcc", "qcc"},
      .noCompiler = "install one with: sudo apt-get install fteqcc",
      .compilersBesideFirst = false,
      .engines = {{"quakespasm", true, false},
                  {"ironwail", true, false},
                  {"vkquake", true, false},
                  {"fteqw", false, false},
                  {"darkplaces", false, false},
                  {"darkplaces-sdl", false, false},
                  {"darkplaces-glx", false, false},
                  {"darkplaces-server", false, true},
                  {"darkplaces-dedicated", false, true}},
      .noEngine = "install one with: sudo apt-get install darkplaces",
      .refusedEngine = "install an engine that runs it with the data you have: sudo apt-get install darkplaces",
      .servers = {{"mvdsv", false, true},
                  {"qwsv", false, true},
                  {"fteqw-sv", false, true, true},
                  {"fteqwsv", false, true, true},
                  {"fteqw", false, false, true}},
      .noServer = "install one with: sudo apt-get install mvdsv",
      .noFteServer = "install FTE's server, fteqw-sv, along PATH, or name it in TALMEX_ENGINE",
      .editors = {"nano", "vi"},
      .editorsLookedFor = "$VISUAL, $EDITOR, nano, vi",
      .noEditor = "install one with: sudo apt-get install nano",
      .pagers = {"less", "more", "cat"},
      .enginesBesideFirst = false,
      // Where Debian puts engines, and not on every PATH.
      .engineDirsAfter = {"/usr/games"},
      .lineBuffered = {"stdbuf", "-oL", "-eL"},
  };
  return names;
}

// Known by the package that installed the compiler, as dpkg tells it.
std::string OldPackagedCompiler(const std::string& compiler) {
  std::string query;
  for (const std::string& directory : PathDirectories()) {
    std::string candidate = JoinPath(directory.empty() ? "." : directory, "dpkg-query");
    if (IsStartable(candidate)) {
      query = candidate;
      break;
    }
  }
  if (query.empty()) return std::string();
  std::string owner, version;
  if (RunChild(query, {"-S", ResolvedPath(compiler)}, &owner, false).status != 0) return std::string();
  if (owner.substr(0, owner.find(':')) != "fteqcc") return std::string();
  if (RunChild(query, {"-W", "-f", "${Version}", "fteqcc"}, &version, false).status != 0) return std::string();
  bool old = version.starts_with("3343") && (version.size() == 4 || version[4] < '0' || version[4] > '9');
  return old ? version : std::string();
}

}  // namespace os
