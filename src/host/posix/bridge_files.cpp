#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "host/os_bridge.h"
#include "host/os_files.h"
#include "host/os_process.h"

namespace os {

std::string InvokedPath(const char* argv0) {
  std::string name = argv0 ? argv0 : "";
  if (name.find('/') != std::string::npos) return name;
  // Started by its name alone: the exec that started it found it along PATH.
  for (const std::string& directory : PathDirectories()) {
    std::string candidate = JoinPath(directory.empty() ? "." : directory, name);
    if (IsStartable(candidate)) return candidate;
  }
  return name;
}

std::string ResolvedPath(const std::string& path) {
  char* real = realpath(path.c_str(), nullptr);
  if (!real) return path;
  std::string resolved = real;
  free(real);
  return resolved;
}

std::string FullName(const std::string& path) { return AbsolutePath(path); }

bool SamePath(const std::string& a, const std::string& b) { return a == b; }

std::string JoinPath(const std::string& directory, const std::string& name) {
  if (directory.empty() || directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

std::string DirectoryPart(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NamePart(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsStartable(const std::string& path) { return IsFile(path) && access(path.c_str(), X_OK) == 0; }

std::vector<std::string> DirectoryNames(const std::string& directory) {
  std::vector<std::string> names;
  DIR* dir = opendir(directory.c_str());
  if (!dir) return names;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  return names;
}

std::string FileState(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return std::string();
  return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" + std::to_string(st.st_size) + ":" +
         std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + ":" +
         std::to_string(st.st_ctim.tv_sec) + "." + std::to_string(st.st_ctim.tv_nsec);
}

std::vector<std::string> PathDirectories() {
  std::vector<std::string> directories;
  std::string path = Environment("PATH").value_or(std::string());
  std::size_t start = 0;
  for (;;) {
    std::size_t colon = path.find(':', start);
    directories.push_back(path.substr(start, colon - start));
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return directories;
}

std::string MakeTempDirectory() {
  std::string base = Environment("TMPDIR").value_or(std::string());
  if (base.empty()) base = "/tmp";
  std::string pattern = JoinPath(base, "qccdos.XXXXXX");
  return mkdtemp(pattern.data()) ? pattern : std::string();
}

void RemoveTree(const std::string& path) {
  for (const std::string& name : DirectoryNames(path)) unlink(JoinPath(path, name).c_str());
  rmdir(path.c_str());
}

bool WriteWholeFile(const std::string& path, std::string_view bytes) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool whole = os::Write(fd, bytes) == kDosOk;
  return close(fd) == 0 && whole;
}

std::string ReadFileStart(const std::string& path, std::size_t count) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::string();
  std::string bytes(count, '\0');
  std::size_t got = 0;
  while (got < count) {
    ssize_t n = read(fd, bytes.data() + got, count - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  close(fd);
  bytes.resize(got);
  return bytes;
}

void UnsetEnvironment(const std::string& name) { unsetenv(name.c_str()); }

std::string AsFileName(std::string name) {
  if (!name.empty() && (name[0] == '-' || name[0] == '+')) return "./" + name;
  return name;
}

}  // namespace os
