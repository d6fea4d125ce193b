#include <limits.h>
#include <unistd.h>

#include "host/os_process.h"
#include "host/posix/executable_path.h"

namespace os {

// /proc tells it whatever the shell was started by.
void NoteInvocation(const char*) {}

std::string ExecutablePath() {
  char self[PATH_MAX];
  ssize_t got = readlink("/proc/self/exe", self, sizeof self);
  return got > 0 && static_cast<std::size_t>(got) < sizeof self ? std::string(self, static_cast<std::size_t>(got))
                                                                 : std::string();
}

}  // namespace os
