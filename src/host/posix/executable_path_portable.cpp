#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>

#include "host/os_process.h"
#include "host/posix/executable_path.h"

namespace os {

namespace {

// Set once at start, before the working directory changes.
std::string self;

std::string RealPath(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

bool IsExecutableFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The search path of execvp when PATH is unset.
std::string DefaultSearchPath() {
  std::size_t size = confstr(_CS_PATH, nullptr, 0);
  std::string path(size, '\0');
  if (size == 0 || confstr(_CS_PATH, path.data(), size) == 0) return std::string();
  path.resize(size - 1);
  return path;
}

}  // namespace

// A name with a slash is a path from the working directory; a bare name
// was found along PATH, an empty element standing for the working
// directory, as execvp reads it.
void NoteInvocation(const char* argv0) {
  std::string_view name = argv0 ? argv0 : "";
  if (name.empty()) return;
  if (name.find('/') != std::string_view::npos) {
    self = RealPath(std::string(name));
    return;
  }
  std::string path = Environment("PATH").value_or(DefaultSearchPath());
  std::string_view list = path;
  for (;;) {
    std::size_t end = list.find(':');
    std::string_view dir = list.substr(0, end);
    std::string candidate = (dir.empty() ? std::string(".") : std::string(dir)) + "/" + std::string(name);
    if (IsExecutableFile(candidate)) {
      self = RealPath(candidate);
      return;
    }
    if (end == std::string_view::npos) return;
    list.remove_prefix(end + 1);
  }
}

std::string ExecutablePath() { return self; }

}  // namespace os
