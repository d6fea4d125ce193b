#include "support/shell_session.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Clamped at 0 because poll takes a negative timeout as a wait without end.
int MsLeft(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

}  // namespace

ShellSession::ShellSession(const TalmexRun& run, long long fileSizeLimit) {
  int in[2], out[2], err[2];
  // Close-on-exec: a session started meanwhile on another thread must not
  // hold this one's pipes open.
  if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC) || pipe2(err, O_CLOEXEC)) throw std::runtime_error("pipe failed");
  std::vector<std::string> env = {"LANG=C", "LC_ALL=C", "HOME=/tmp", "PATH=" + run.path};
  if (!run.drives.empty()) env.push_back("TALMEX_DRIVES=" + run.drives);
  // Wine keeps its server's socket below TMPDIR: without it the child would
  // start a second server on the same prefix, one with no registry.
  if (const char* tmp = std::getenv("TMPDIR")) env.push_back(std::string("TMPDIR=") + tmp);
  // The shell's times are those of the test's zone, which the test
  // computes what it expects in.
  if (const char* zone = std::getenv("TZ")) env.push_back(std::string("TZ=") + zone);
  // A further entry of a name already set takes its place (LC_ALL=C.UTF-8).
  for (const auto& e : run.env) {
    std::string name = e.substr(0, e.find('=') + 1);
    auto same = std::find_if(env.begin(), env.end(), [&](const std::string& have) { return have.rfind(name, 0) == 0; });
    if (same != env.end()) {
      *same = e;
    } else {
      env.push_back(e);
    }
  }
  std::vector<std::string> args = run.command.empty() ? std::vector<std::string>{TALMEX_BINARY} : run.command;
  for (const auto& a : run.args) args.push_back(a);
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    setsid();
    signal(SIGPIPE, SIG_DFL);
    if (fileSizeLimit >= 0) {
      rlimit limit{static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (!run.cwd.empty() && chdir(run.cwd.c_str()) != 0) _exit(120);
    execve(argv[0], argv.data(), envp.data());
    _exit(121);
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);
  in_ = in[1];
  out_ = out[0];
  err_ = err[0];
  signal(SIGPIPE, SIG_IGN);
  fcntl(in_, F_SETFL, O_NONBLOCK);
  if (!run.input.empty()) Send(run.input);
}

ShellSession::~ShellSession() {
  if (!finished_) {
    kill(pid_, SIGKILL);
    // Reaps the killed child, which would otherwise stay a zombie.
    Finish(5000);
  }
  for (int fd : {in_, out_, err_}) {
    if (fd >= 0) close(fd);
  }
}

bool ShellSession::Pump(int waitMs) {
  pollfd fds[2];
  int n = 0;
  if (out_ >= 0) fds[n++] = {out_, POLLIN, 0};
  if (err_ >= 0) fds[n++] = {err_, POLLIN, 0};
  if (n == 0) return false;
  // A timeout counts as "still open", so true does not mean that anything was read.
  if (poll(fds, static_cast<nfds_t>(n), waitMs) <= 0) return true;
  for (int i = 0; i < n; i++) {
    if (!fds[i].revents) continue;
    char buffer[65536];
    ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    std::string& into = fds[i].fd == out_ ? result_.out : result_.err;
    if (got > 0) {
      into.append(buffer, static_cast<std::size_t>(got));
    } else {
      // End of file or a read error retires the pipe; the -1 keeps it out of later polls and out
      // of the destructor's closes.
      int& fd = fds[i].fd == out_ ? out_ : err_;
      close(fd);
      fd = -1;
    }
  }
  return out_ >= 0 || err_ >= 0;
}

// Keeps reading the output meanwhile, so that a shell blocked on a full
// output pipe can go on taking keys.
void ShellSession::Send(std::string_view keys) {
  auto deadline = Clock::now() + std::chrono::seconds(60);
  while (!keys.empty() && in_ >= 0 && Clock::now() < deadline) {
    ssize_t n = write(in_, keys.data(), keys.size());
    if (n > 0) {
      keys.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) return;  // the shell is gone
    pollfd fds[3];
    int count = 0;
    fds[count++] = {in_, POLLOUT, 0};
    if (out_ >= 0) fds[count++] = {out_, POLLIN, 0};
    if (err_ >= 0) fds[count++] = {err_, POLLIN, 0};
    poll(fds, static_cast<nfds_t>(count), 100);
    // fds[1] is whichever output is still open, not always out_. Pump(0) polls again for itself
    // and reads without waiting.
    if (count > 1 && (fds[1].revents || (count > 2 && fds[2].revents))) Pump(0);
  }
}

void ShellSession::CloseInput() {
  if (in_ >= 0) close(in_);
  in_ = -1;
}

void ShellSession::CloseOutput() {
  if (out_ >= 0) close(out_);
  out_ = -1;
}

bool ShellSession::WaitFor(std::string_view text, int timeoutMs) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    std::size_t at = result_.out.find(text, seen_);
    if (at != std::string::npos) {
      seen_ = at + text.size();
      return true;
    }
    if (Clock::now() >= deadline) return false;
    // Waits in slices of at most 50 ms: with 30 ms left it waits 30.
    if (!Pump(MsLeft(deadline) < 50 ? MsLeft(deadline) : 50)) {
      // Both outputs closed: whatever is still to come has come.
      at = result_.out.find(text, seen_);
      if (at == std::string::npos) return false;
      seen_ = at + text.size();
      return true;
    }
  }
}

// The count and its position persist between calls, so `count` is a total since the start: after a
// wait for 2, the next occurrence is waited for with 3. A call with another text would add to the
// same total.
bool ShellSession::WaitForCount(std::string_view text, std::size_t count, int timeoutMs) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    for (std::size_t at; (at = result_.out.find(text, countedAt_)) != std::string::npos;) {
      counted_++;
      countedAt_ = at + text.size();
    }
    if (counted_ >= count) return true;
    if (Clock::now() >= deadline) return false;
    if (!Pump(MsLeft(deadline) < 50 ? MsLeft(deadline) : 50) && result_.out.find(text, countedAt_) == std::string::npos) {
      return false;
    }
  }
}

TalmexResult ShellSession::Finish(int timeoutMs) {
  if (finished_) return result_;
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  int status = 0;
  for (;;) {
    pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) break;
    if (Clock::now() >= deadline) {
      result_.timedOut = true;
      kill(pid_, SIGKILL);
      while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
      }
      break;
    }
    // Once both outputs are closed Pump returns at once, and the sleep keeps this loop from
    // spinning until the child can be reaped.
    if (!Pump(20)) usleep(5000);
  }
  // What the shell wrote before it ended is still in the pipes.
  while (Pump(0) && (out_ >= 0 || err_ >= 0)) {
    pollfd fds[2];
    int n = 0;
    if (out_ >= 0) fds[n++] = {out_, POLLIN, 0};
    if (err_ >= 0) fds[n++] = {err_, POLLIN, 0};
    // A process the shell left behind may still hold the pipes open, so 200 ms of silence ends the
    // drain as well as end of file does.
    if (poll(fds, static_cast<nfds_t>(n), 200) <= 0) break;
  }
  finished_ = true;
  if (WIFEXITED(status)) result_.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result_.signal = WTERMSIG(status);
  return result_;
}

long ResidentKilobytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    // stol skips the blanks before the number and stops at the unit. A process that is gone, or a
    // zombie, has no such line and gives -1.
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

int OpenDescriptors(pid_t pid) {
  DIR* dir = opendir(("/proc/" + std::to_string(pid) + "/fd").c_str());
  if (!dir) return -1;
  int count = 0;
  while (dirent* e = readdir(dir)) {
    if (e->d_name[0] != '.') count++;
  }
  closedir(dir);
  return count;
}
