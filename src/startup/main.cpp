#include <cstdio>
#include <string_view>

#include "host/host_dos.h"
#include "host/os_heap.h"
#include "host/os_process.h"
#include "host/os_usage.h"
#include "startup/run_shell.h"
#include "startup/version.h"

namespace {

enum class Option { kNone, kHelp, kVersion, kRefused };

// GNU's long-option rule: the name or any beginning of it; both names differ
// in their first letter, so no beginning is ambiguous.
bool NamesOption(std::string_view given, std::string_view option) {
  return !given.empty() && option.starts_with(given);
}

// The first option decides, wherever it stands, as getopt_long lets it;
// "--" ends the options and is taken out, and a lone "-" is a word like any
// other. A refused option is reported in getopt's words, always as talmex,
// so that the message is the same however the shell was started.
Option ReadOptions(int& argc, char** argv) {
  for (int i = 1; i < argc; i++) {
    std::string_view arg = argv[i];
    if (arg == "--") {
      for (int j = i; j + 1 < argc; j++) argv[j] = argv[j + 1];
      argv[--argc] = nullptr;
      return Option::kNone;
    }
    if (arg.size() < 2 || arg[0] != '-') continue;
    if (arg[1] != '-') {
      std::fprintf(stderr, "talmex: invalid option -- '%c'\n", arg[1]);
      return Option::kRefused;
    }
    std::string_view name = arg.substr(2, arg.find('=') - 2);
    bool help = NamesOption(name, "help"), version = NamesOption(name, "version");
    if ((help || version) && name.size() + 2 < arg.size()) {
      std::fprintf(stderr, "talmex: option '--%s' doesn't allow an argument\n", help ? "help" : "version");
      return Option::kRefused;
    }
    if (help) return Option::kHelp;
    if (version) return Option::kVersion;
    std::fprintf(stderr, "talmex: unrecognized option '%s'\n", argv[i]);
    return Option::kRefused;
  }
  return Option::kNone;
}

}  // namespace

int main(int argc, char** argv) {
  os::SetUpHeap();
  os::NoteInvocation(argv[0]);
  switch (ReadOptions(argc, argv)) {
    case Option::kVersion:
      std::fwrite(kVersionText.data(), 1, kVersionText.size(), stdout);
      return 0;
    case Option::kHelp:
      std::fputs(os::UsageText().c_str(), stdout);
      return 0;
    case Option::kRefused:
      std::fputs("Try 'talmex --help' for more information.\n", stderr);
      return 2;
    case Option::kNone:
      break;
  }
  HostDos dos(argc, argv);
  dos.StartConsole();
  RunShell(dos);
}
