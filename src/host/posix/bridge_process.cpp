#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "host/os_bridge.h"
#include "host/posix/exec_child.h"

namespace os {

namespace {

// The signal that ends the bridge, and the child it is passed to. Noted by
// the handler, which may only touch such flags.
volatile sig_atomic_t stopSignal = 0;
volatile sig_atomic_t runningChild = 0;
pid_t startedBy = 0;

constexpr int kStopSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};

// A signal from the terminal reaches the child by itself; one sent to the
// bridge alone (kill, timeout) is passed on.
void OnStop(int sig, siginfo_t* info, void*) {
  if (stopSignal == 0) stopSignal = sig;
  if (runningChild > 0 && info && info->si_code <= 0) kill(static_cast<pid_t>(runningChild), sig);
}

// The shell that started the bridge has gone (ended by a signal of its own,
// its terminal closed): the bridge is left to nobody and ends as on a hangup.
bool ShellGone() {
  if (startedBy == 0 || getppid() == startedBy) return false;
  if (stopSignal == 0) stopSignal = SIGHUP;
  if (runningChild > 0) kill(static_cast<pid_t>(runningChild), SIGHUP);
  return true;
}

std::string SignalWords(int sig) {
  switch (sig) {
    case SIGSEGV: return "crashed (segmentation fault)";
    case SIGABRT: return "crashed (abort)";
    case SIGFPE: return "crashed (floating point exception)";
    case SIGBUS: return "crashed (bus error)";
    case SIGILL: return "crashed (illegal instruction)";
    case SIGTRAP: return "crashed (trace trap)";
    case SIGSYS: return "crashed (bad system call)";
    case SIGKILL: return "was stopped (killed)";
    case SIGTERM: return "was stopped (terminated)";
    case SIGINT: return "was stopped (interrupted)";
    case SIGHUP: return "was stopped (hangup)";
    case SIGQUIT: return "was stopped (quit)";
    case SIGPIPE: return "was stopped (broken pipe)";
    case SIGXCPU: return "was stopped (CPU time limit exceeded)";
    default: break;
  }
  // The real-time signals have numbers, no names.
  const char* name = strsignal(sig);
  if (!name || std::strncmp(name, "Unknown", 7) == 0 || std::strncmp(name, "Real-time", 9) == 0)
    return "was stopped (signal " + std::to_string(sig) + ")";
  std::string words = name;
  words[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(words[0])));
  return "was stopped (" + words + ")";
}

void WriteAll(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
}

// Reads the child's output to its end; a wait of a quarter second at most
// between looks at whether the shell is still there. Once the bridge is to
// stop and the child has ended, what it left running behind it no longer
// holds the bridge: ended is set with the child's status then.
void TakeOutput(int from, pid_t child, std::string& kept, bool show, bool& ended, int& status) {
  char buffer[65536];
  for (;;) {
    pollfd ready{from, POLLIN, 0};
    int n = poll(&ready, 1, 250);
    if (n < 0 && errno != EINTR) return;
    if (n <= 0) {
      if ((ShellGone() || stopSignal != 0) && waitpid(child, &status, WNOHANG) == child) {
        ended = true;
        return;
      }
      continue;
    }
    ssize_t got = read(from, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return;
    kept.append(buffer, static_cast<std::size_t>(got));
    if (show) WriteAll(STDOUT_FILENO, buffer, static_cast<std::size_t>(got));
  }
}

int WaitFor(pid_t pid) {
  int status = 0;
  for (;;) {
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return status;
    if (done < 0 && errno != EINTR) return status;
    ShellGone();
    pollfd none{-1, 0, 0};
    poll(&none, 0, 50);
  }
}

}  // namespace

void WatchSignals() {
  startedBy = getppid();
  struct sigaction stop = {};
  stop.sa_sigaction = OnStop;
  stop.sa_flags = SA_SIGINFO;  // no SA_RESTART: a signal ends every wait
  sigemptyset(&stop.sa_mask);
  for (int sig : kStopSignals) sigaction(sig, &stop, nullptr);
}

int StopStatus() {
  ShellGone();
  return stopSignal == 0 ? 0 : 128 + stopSignal;
}

ChildEnd RunChild(const std::string& program, const std::vector<std::string>& args, std::string* kept, bool show) {
  ChildEnd end;
  std::vector<std::string> words = args;
  std::string path = program;
  std::vector<char*> argv;
  argv.push_back(path.data());
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  int report[2], output[2] = {-1, -1};
  if (pipe2(report, O_CLOEXEC) != 0) return end;
  if (kept && pipe2(output, O_CLOEXEC) != 0) {
    close(report[0]);
    close(report[1]);
    return end;
  }
  pid_t pid = fork();
  if (pid < 0) {
    for (int fd : {report[0], report[1], output[0], output[1]})
      if (fd >= 0) close(fd);
    return end;
  }
  if (pid == 0) {
    if (kept) {
      dup2(output[1], STDOUT_FILENO);
      dup2(output[1], STDERR_FILENO);
    }
    ExecChild(path.c_str(), argv.data(), report[1]);
  }
  runningChild = pid;
  close(report[1]);
  if (kept) close(output[1]);
  int error = 0;
  bool failed = ExecFailed(report[0], error);
  int status = 0;
  bool ended = false;
  if (kept) {
    if (!failed) TakeOutput(output[0], pid, *kept, show, ended, status);
    close(output[0]);
  }
  if (!ended) status = WaitFor(pid);
  runningChild = 0;
  if (failed) return end;
  end.started = true;
  if (WIFSIGNALED(status)) {
    end.status = 128 + WTERMSIG(status);
    end.words = SignalWords(WTERMSIG(status));
  } else {
    end.status = WEXITSTATUS(status);
  }
  return end;
}

ChildEnd RunCommand(const std::string& command, const std::vector<std::string>& args) {
  // A program that is not there is said in the bridge's one line, not in
  // the shell's as well.
  std::string program = command.substr(0, command.find_first_of(" \t"));
  if (program.find('=') == std::string::npos) {
    bool found = program.find('/') != std::string::npos ? IsStartable(program) : false;
    for (const std::string& directory : PathDirectories()) {
      if (found || program.find('/') != std::string::npos) break;
      found = IsStartable(JoinPath(directory.empty() ? "." : directory, program));
    }
    if (!found) return ChildEnd();
  }
  std::string shell = "/bin/sh";
  for (const std::string& directory : PathDirectories()) {
    std::string candidate = JoinPath(directory.empty() ? "." : directory, "sh");
    if (IsStartable(candidate)) {
      shell = candidate;
      break;
    }
  }
  // The setting is read as a shell reads a command, as every POSIX program
  // reads VISUAL, EDITOR and PAGER; the files stay words of their own.
  std::vector<std::string> words = {"-c", command + " \"$@\"", command};
  words.insert(words.end(), args.begin(), args.end());
  ChildEnd end = RunChild(shell, words);
  if (end.started && (end.status == 126 || end.status == 127)) end.started = false;
  return end;
}

std::string CommandStem(const std::string& command) {
  std::string program = command.substr(0, command.find_first_of(" \t"));
  program = NamePart(program);
  for (char& c : program) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (program.size() > 4 && program.ends_with(".exe")) program.resize(program.size() - 4);
  return program;
}

std::string MisreadArgument(const std::string&, const std::vector<std::string>&) { return std::string(); }

void Say(std::string_view text) { WriteAll(STDERR_FILENO, text.data(), text.size()); }

bool InputIsTerminal() { return isatty(STDIN_FILENO) == 1; }

bool ErrorsGoToScreen() { return isatty(STDERR_FILENO) == 1; }

}  // namespace os
