#include "support/dos_tree.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

DosTree::DosTree() {
  char pattern[] = "/tmp/talmex-test-XXXXXX";
  if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
}

DosTree::~DosTree() {
  std::error_code ignored;
  // Make read-only entries removable again.
  for (auto it = fs::recursive_directory_iterator(root_, ignored); it != fs::recursive_directory_iterator();
       it.increment(ignored)) {
    if (!it->is_symlink(ignored)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(root_, ignored);
}

std::string DosTree::Path(std::string_view relative) const {
  if (relative.empty()) return root_;
  return root_ + "/" + std::string(relative);
}

void DosTree::Dir(std::string_view relative) const { fs::create_directories(Path(relative)); }

void DosTree::File(std::string_view relative, std::string_view bytes) const {
  fs::path path = Path(relative);
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

void DosTree::Tool(std::string_view relative, std::string_view body) const {
  File(relative, "#!/bin/sh\n" + std::string(body) + "\n");
  chmod(Path(relative).c_str(), 0755);
}

std::string DosTree::Read(std::string_view relative) const {
  std::ifstream in(Path(relative), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool DosTree::Exists(std::string_view relative) const {
  std::error_code ignored;
  return fs::exists(fs::symlink_status(Path(relative), ignored));
}

namespace {

void Drain(int fd, std::string& into, bool& open) {
  char buffer[65536];
  ssize_t n = read(fd, buffer, sizeof buffer);
  if (n > 0) {
    into.append(buffer, static_cast<std::size_t>(n));
  } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
    open = false;
  }
}

}  // namespace

TalmexResult RunTalmex(const TalmexRun& run) {
  int in[2], out[2], err[2];
  if (pipe(in) || pipe(out) || pipe(err)) throw std::runtime_error("pipe failed");
  std::vector<std::string> env = {"LANG=C", "LC_ALL=C", "HOME=/tmp", "PATH=" + run.path};
  if (!run.drives.empty()) env.push_back("TALMEX_DRIVES=" + run.drives);
  for (const auto& e : run.env) env.push_back(e);
  std::vector<std::string> args = {TALMEX_BINARY};
  for (const auto& a : run.args) args.push_back(a);

  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    setsid();  // no controlling terminal: the shell sees pipes only
    if (!run.cwd.empty() && chdir(run.cwd.c_str()) != 0) _exit(120);
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    execve(argv[0], argv.data(), envp.data());
    _exit(121);
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);
  signal(SIGPIPE, SIG_IGN);
  fcntl(in[1], F_SETFL, O_NONBLOCK);

  TalmexResult result;
  std::size_t written = 0;
  bool inOpen = true, outOpen = true, errOpen = true;
  if (run.input.empty()) {
    close(in[1]);
    inOpen = false;
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(run.timeoutSeconds);
  while (outOpen || errOpen) {
    if (std::chrono::steady_clock::now() > deadline) {
      result.timedOut = true;
      kill(pid, SIGKILL);
      break;
    }
    pollfd fds[3];
    int n = 0;
    int outAt = -1, errAt = -1, inAt = -1;
    if (outOpen) { fds[n] = {out[0], POLLIN, 0}; outAt = n++; }
    if (errOpen) { fds[n] = {err[0], POLLIN, 0}; errAt = n++; }
    if (inOpen) { fds[n] = {in[1], POLLOUT, 0}; inAt = n++; }
    if (poll(fds, static_cast<nfds_t>(n), 100) <= 0) continue;
    if (outAt >= 0 && fds[outAt].revents) Drain(out[0], result.out, outOpen);
    if (errAt >= 0 && fds[errAt].revents) Drain(err[0], result.err, errOpen);
    if (inAt >= 0 && fds[inAt].revents) {
      ssize_t w = write(in[1], run.input.data() + written, run.input.size() - written);
      if (w > 0) written += static_cast<std::size_t>(w);
      if (w < 0 && errno != EAGAIN && errno != EINTR) written = run.input.size();
      if (written == run.input.size()) {
        close(in[1]);
        inOpen = false;
      }
    }
  }
  if (inOpen) close(in[1]);
  close(out[0]);
  close(err[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

std::vector<std::string> Lines(std::string_view out) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < out.size(); i++) {
    if (out[i] == '\r' && i + 1 < out.size() && out[i + 1] == '\n') continue;
    if (out[i] == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += out[i];
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::string AfterLastClear(std::string_view out) {
  std::size_t at = out.rfind(kClear);
  return std::string(at == std::string_view::npos ? out : out.substr(at + kClear.size()));
}
