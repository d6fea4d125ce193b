/*
 * Answers --version or --help, when given as the first argument, on standard output and returns
 * before a console exists; otherwise builds a HostDos and hands it to RunShell, which never
 * returns.
 */
#include <cstdio>
#include <cstring>

#include "host/host_dos.h"
#include "host/os_heap.h"
#include "host/os_process.h"
#include "host/os_usage.h"
#include "startup/run_shell.h"
#include "startup/version.h"

int main(int argc, char** argv) {
  os::SetUpHeap();
  os::NoteInvocation(argv[0]);
  if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
    std::fwrite(kVersionText.data(), 1, kVersionText.size(), stdout);
    return 0;
  }
  if (argc > 1 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(os::UsageText().c_str(), stdout);
    return 0;
  }
  HostDos dos(argc, argv);
  dos.StartConsole();
  RunShell(dos);
}
