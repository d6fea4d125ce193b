#include "common/host_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "common/host_files.h"

extern char** environ;

namespace {

// DOS hands a program at most 126 characters of command tail.
constexpr std::size_t kTailLimit = 126;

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

// Between fork and exec only async-signal-safe calls are made.
[[noreturn]] void ExecChild(const char* path, char* const* argv, int reportFd) {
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

}  // namespace

std::vector<std::string> SplitTail(std::string_view tail) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < tail.size()) {
    while (i < tail.size() && (tail[i] == ' ' || tail[i] == '\t')) ++i;
    if (i == tail.size()) break;
    std::string word;
    bool quoted = false;
    for (; i < tail.size(); ++i) {
      char c = tail[i];
      if (c == '"') {
        quoted = !quoted;
      } else if (!quoted && (c == ' ' || c == '\t')) {
        break;
      } else {
        word += c;
      }
    }
    words.push_back(std::move(word));
  }
  return words;
}

DosStatus RunHostProgram(HostDrives& drives, std::string_view program, std::string_view tail) {
  // A name too long for DOS is refused there rather than cut to another program.
  HostDrives::Resolved where = drives.Resolve(program);
  if (where.status != kDosOk) return where.status;
  struct stat st;
  if (stat(where.hostPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
      !(st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH))) {
    return kDosAccessDenied;
  }

  std::vector<std::string> words = SplitTail(tail.substr(0, kTailLimit));
  for (std::string& word : words) {
    std::optional<std::string> host = drives.HostWord(word);
    // A path that lies on no drive never reaches the host as typed.
    if (!host) return kDosPathNotFound;
    word = std::move(*host);
  }
  std::vector<char*> argv;
  argv.push_back(where.hostPath.data());
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return kDosNotEnoughMemory;
  pid_t pid = fork();
  if (pid < 0) {
    close(report[0]);
    close(report[1]);
    return kDosNotEnoughMemory;
  }
  if (pid == 0) ExecChild(where.hostPath.c_str(), argv.data(), report[1]);
  close(report[1]);

  // The pipe closes without a word when exec succeeded.
  int error = 0;
  ssize_t n;
  do {
    n = read(report[0], &error, sizeof error);
  } while (n < 0 && errno == EINTR);
  close(report[0]);

  int ignored;
  while (waitpid(pid, &ignored, 0) < 0 && errno == EINTR) {
  }
  if (n == static_cast<ssize_t>(sizeof error)) return ExecStatus(error);
  return kDosOk;
}
