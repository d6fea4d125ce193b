#include "host/os_bridge.h"

namespace os {

const BridgeNames& HostBridgeNames() {
  static const BridgeNames names{
      .compilers = {"fteqcc64.exe", "fteqcc.exe", "gmqcc.exe"},
      .noCompiler = "put fteqcc64.exe on PATH or name the compiler in TALMEX_QCC",
      .engines = {{"quakespasm.exe", true},
                  {"ironwail.exe", true},
                  {"vkquake.exe", true},
                  {"fteqw64.exe", false},
                  {"darkplaces.exe", false},
                  {"darkplaces-sdl.exe", false},
                  {"darkplaces-dedicated.exe", false}},
      .noEngine = "put darkplaces.exe beside {me} or on PATH, or name the engine in TALMEX_ENGINE",
      .refusedEngine = "install an engine that runs it with the data you have: put darkplaces.exe beside {me} or on "
                       "PATH",
      .servers = {"mvdsv.exe", "qwsv.exe", "fteqwsv64.exe", "fteqwsv.exe", "fteqw64.exe", "fteqw.exe"},
      .noServer = "put mvdsv.exe beside {me} or on PATH, or name the engine in TALMEX_ENGINE",
      .editors = {"notepad.exe"},
      // Notepad comes with Windows, found wherever the system looks.
      .editorsLookedFor = "%VISUAL%, %EDITOR%, notepad.exe",
      .noEditor = "",
      .pagers = {"more.com"},
      // An engine usually lies in the Quake directory itself, beside the bridge.
      .enginesBesideFirst = true,
      .engineDirsAfter = {},
      .lineBuffered = {},
  };
  return names;
}

// Debian's package is no Windows program.
std::string OldPackagedCompiler(const std::string&) { return std::string(); }

}  // namespace os
