#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "host/os_process.h"
#include "host/posix/errors.h"
#include "host/posix/exec_child.h"
#include "host/posix/executable_path.h"

extern char** environ;

namespace os {

namespace {

// Dispositions the shell or its console may have changed; the child starts
// with the defaults like any program started from a prompt.
constexpr int kResetSignals[] = {SIGINT,  SIGQUIT, SIGTSTP, SIGTERM, SIGHUP,  SIGPIPE,
                                 SIGXFSZ, SIGCHLD, SIGTTOU, SIGTTIN, SIGWINCH};

DosStatus ExecStatus(int error) {
  switch (error) {
    case ENOEXEC: return kDosBadFormat;
    case ENOMEM:
    case E2BIG: return kDosNotEnoughMemory;
    default: return DosErrorOf(error);
  }
}

}  // namespace

// Between fork and exec only async-signal-safe calls are made.
void ExecChild(const char* path, char* const* argv, int reportFd) {
  struct sigaction dfl = {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  for (int sig : kResetSignals) sigaction(sig, &dfl, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  execve(path, argv, environ);
  int error = errno;
  while (write(reportFd, &error, sizeof error) < 0 && errno == EINTR) {
  }
  _exit(127);
}

bool ExecFailed(int reportFd, int& error) {
  ssize_t n;
  do {
    n = read(reportFd, &error, sizeof error);
  } while (n < 0 && errno == EINTR);
  close(reportFd);
  return n == static_cast<ssize_t>(sizeof error);
}

std::optional<std::string> Environment(std::string_view name) {
  for (char** e = environ; *e; e++) {
    std::string_view entry = *e;
    if (entry.size() > name.size() && entry.substr(0, name.size()) == name && entry[name.size()] == '=') {
      return std::string(entry.substr(name.size() + 1));
    }
  }
  return std::nullopt;
}

namespace {

// The directory that holds what an absolute path names; the root's is
// the root.
std::string ParentOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == 0 || slash == std::string::npos ? std::string("/") : path.substr(0, slash);
}

}  // namespace

// Found through the file that runs, wherever the package put it: by plain
// calls, as the shell otherwise never takes in the C++ library's file
// system code.
std::string InstalledBridgesDir() {
  std::string self = ExecutablePath();
  if (self.empty()) return std::string();
  std::string prefix = ParentOf(ParentOf(self));
  std::string tools = prefix + (prefix.back() == '/' ? "" : "/") + "share/talmex/tools";
  for (std::string_view bridge : kBridgeNames) {
    struct stat st;
    if (stat((tools + "/" + std::string(bridge)).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::string();
  }
  return tools;
}

bool IsProgramFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH));
}

DosStatus StartAndWait(const std::string& program, const std::vector<std::string>& words, int& exitCode) {
  exitCode = 0;
  std::vector<std::string> args = words;
  std::string path = program;
  std::vector<char*> argv;
  argv.push_back(path.data());
  for (std::string& word : args) argv.push_back(word.data());
  argv.push_back(nullptr);

  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return kDosNotEnoughMemory;
  pid_t pid = fork();
  if (pid < 0) {
    close(report[0]);
    close(report[1]);
    return kDosNotEnoughMemory;
  }
  if (pid == 0) ExecChild(path.c_str(), argv.data(), report[1]);
  close(report[1]);

  int error = 0;
  bool failed = ExecFailed(report[0], error);

  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (failed) return ExecStatus(error);
  exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return kDosOk;
}

}  // namespace os
