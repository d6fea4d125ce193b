#include "host/os_bridge.h"

namespace os {

const BridgeNames& HostBridgeNames() {
  static const BridgeNames names{
      .compilers = {"fteqcc64.exe", "fteqcc.exe", "gmqcc.exe"},
      .noCompiler = "put fteqcc64.exe on PATH or name the compiler in TALMEX_QCC",
      .compilersBesideFirst = true,
      .engines = {{"quakespasm.exe", true, false},
                  {"ironwail.exe", true, false},
                  {"vkquake.exe", true, false},
                  {"fteqw64.exe", false, false},
                  {"darkplaces.exe", false, false},
                  {"darkplaces-sdl.exe", false, false},
                  {"darkplaces-dedicated.exe", false, true}},
      .noEngine = "put darkplaces.exe beside {me} or on PATH, or name the engine in TALMEX_ENGINE",
      .refusedEngine = "install an engine that runs it with the data you have: put darkplaces.exe beside {me} or on "
                       "PATH",
      .servers = {{"mvdsv.exe", false, true},
                  {"qwsv.exe", false, true},
                  {"fteqwsv64.exe", false, true, true},
                  {"fteqwsv.exe", false, true, true},
                  {"fteqw64.exe", false, false, true},
                  {"fteqw.exe", false, false, true}},
      .noServer = "put mvdsv.exe beside {me} or on PATH, or name the engine in TALMEX_ENGINE",
      .noFteServer = "put FTE's server, fteqwsv64.exe, beside {me} or on PATH, or name it in TALMEX_ENGINE",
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
