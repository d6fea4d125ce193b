#include <cstdio>
#include <cstring>

#include "common/host_dos.h"
#include "startup/run_shell.h"

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("talmex (Zorvane) v%.*s\n", static_cast<int>(kVersion.size()), kVersion.data());
    return 0;
  }
  if (argc > 1 && std::strcmp(argv[1], "--help") == 0) {
    std::printf(
        "Usage: talmex [MOLP]\n"
        "Zorvane, a shell for writing QuakeC patches: edit, compile and test a patch.\n"
        "  MOLP       skip the start-up pauses (any letter case)\n"
        "  --help     show this text\n"
        "  --version  show the version\n"
        "Ctrl-C ends the shell, also at a prompt (exit status 255).\n"
        "Drives: TALMEX_DRIVES=\"C=/home/me/dos;Q=/srv/quake\" maps DOS drives to host\n"
        "directories (default C: is /).\n");
    return 0;
  }
  HostDos dos(argc, argv);
  dos.StartConsole();
  RunShell(dos);
}
