#include <cstdio>
#include <cstring>
#include <string>

#include "common/host_dos.h"
#include "startup/run_shell.h"

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("talmex (Zorvane) v%.*s\n", static_cast<int>(kVersion.size()), kVersion.data());
    return 0;
  }
  if (argc > 1 && std::strcmp(argv[1], "--help") == 0) {
    std::string bridges = InstalledBridgesDir();
    if (bridges.empty()) bridges = "/usr/share/talmex/tools";
    std::printf(
        "Usage: talmex [MOLP]\n"
        "Zorvane, a shell for writing QuakeC patches: edit, compile and test a patch.\n"
        "  MOLP       skip the start-up pauses (any letter case)\n"
        "  --help     show this text\n"
        "  --version  show the version\n"
        "Ctrl-C ends the shell, also at a prompt (exit status 255).\n"
        "Start it in the Quake directory, once the game bridge is there:\n"
        "  cp %s/QUAKE.EXE ~/quake/\n"
        "  cd ~/quake && talmex\n"
        "Drives: TALMEX_DRIVES=\"C=/home/me/dos;Q=/srv/quake\" maps DOS drives to host\n"
        "directories (default C: is /).\n"
        "Bridges: TALMEX_QCC names the compiler, TALMEX_ENGINE the engine.\n",
        bridges.c_str());
    return 0;
  }
  HostDos dos(argc, argv);
  dos.StartConsole();
  RunShell(dos);
}
