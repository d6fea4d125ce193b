#include <filesystem>

#include "host/os_process.h"
#include "host/posix/executable_path.h"

namespace os {

// /proc tells it whatever the shell was started by.
void NoteInvocation(const char*) {}

std::string ExecutablePath() {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : self.string();
}

}  // namespace os
