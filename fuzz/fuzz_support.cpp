/*
 * Gives the harnesses their surroundings: scratch directories, whole-file reads and writes, and
 * redirected standard streams. Every scratch path goes into one list, which is emptied from disk
 * at normal exit and also before either of the two aborting paths, Die for a failed system call
 * and Fail for a broken invariant. CaptureOutput has to come before TakeOutput can return
 * anything, while KeepEnterReady sets up its pipe on the first call and only tops it up later.
 */
#include "fuzz_support.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace fuzz {
namespace {

std::vector<std::string>& Scratch() {
  static std::vector<std::string> dirs;
  return dirs;
}

void RemoveScratch() {
  std::error_code ignored;
  for (const std::string& dir : Scratch()) std::filesystem::remove_all(dir, ignored);
}

// Reports errno, so call it straight after the failing call, before anything else can change the
// value.
[[noreturn]] void Die(const std::string& what) {
  std::fprintf(stderr, "fuzz harness: %s: %s\n", what.c_str(), std::strerror(errno));
  // abort runs no atexit handler: the scratch trees go first.
  RemoveScratch();
  std::abort();
}

// Both stay -1 until the stream is redirected, which is how the functions below know whether
// set-up is still due.
int outputFd = -1;
int enterWriteFd = -1;

}  // namespace

std::string ScratchDir(std::string_view tag) {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/talmex-fuzz-" + std::string(tag) + "-XXXXXX";
  // mkdtemp writes the final name over the X's, so it needs a writable buffer with its own end
  // mark.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) Die("mkdtemp " + pattern);
  // Scratch() has built its list before the handler is registered, so at exit the handler runs
  // before the list is destroyed.
  if (Scratch().empty()) std::atexit(RemoveScratch);
  Scratch().emplace_back(buffer.data());
  return Scratch().back();
}

void MakeDir(const std::string& path) {
  // A directory that is already there is fine, but the parent must exist.
  if (mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) Die("mkdir " + path);
}

void WriteFile(const std::string& path, std::string_view bytes) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) Die("open " + path);
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) Die("write " + path);
    // A write may take only part of the bytes; the loop goes on with the rest.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  close(fd);
}

std::string ReadFile(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) Die("open " + path);
  std::string bytes;
  char buffer[4096];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Die("read " + path);
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  close(fd);
  return bytes;
}

void CaptureOutput() {
  if (outputFd >= 0) return;
  std::string path = ScratchDir("out") + "/stdout";
  outputFd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (outputFd < 0 || dup2(outputFd, STDOUT_FILENO) < 0) Die("capture stdout");
}

std::string TakeOutput() {
  std::string bytes;
  if (outputFd < 0) return bytes;
  char buffer[4096];
  off_t at = 0;
  for (;;) {
    // pread leaves the shared offset alone, so reading does not move the place where standard
    // output writes next.
    ssize_t n = pread(outputFd, buffer, sizeof buffer, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
    at += n;
  }
  // Standard output shares the offset with outputFd: both go back to 0.
  if (ftruncate(outputFd, 0) != 0 || lseek(outputFd, 0, SEEK_SET) < 0) Die("reset stdout");
  return bytes;
}

void KeepEnterReady() {
  if (enterWriteFd < 0) {
    int fds[2];
    if (pipe(fds) != 0 || dup2(fds[0], STDIN_FILENO) < 0) Die("stdin pipe");
    // Standard input now holds its own copy of the read end. The write end stays open, so the
    // reader never sees the end of input.
    close(fds[0]);
    enterWriteFd = fds[1];
  }
  int waiting = 0;
  if (ioctl(STDIN_FILENO, FIONREAD, &waiting) != 0) Die("FIONREAD");
  // With 15 bytes left, 64 more make 79, far below what a pipe holds, so the refill does not
  // block.
  if (waiting >= 16) return;
  std::string enters(64, '\r');
  if (write(enterWriteFd, enters.data(), enters.size()) != static_cast<ssize_t>(enters.size())) Die("refill stdin");
}

// The limit counts input bytes, not output: an escaped byte takes four characters. The backslash
// is escaped too, as \x5C, so it cannot be mistaken for the start of an escape.
std::string Shown(std::string_view bytes, std::size_t limit) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size() && i < limit; i++) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02X", c);
      out += code;
    }
  }
  if (bytes.size() > limit) out += "...";
  return out;
}

void Fail(std::string_view what, std::string_view detail) {
  std::fprintf(stderr, "\nINVARIANT BROKEN: %.*s\n  %.*s\n", static_cast<int>(what.size()), what.data(),
               static_cast<int>(detail.size()), detail.data());
  RemoveScratch();
  std::abort();
}

}  // namespace fuzz
