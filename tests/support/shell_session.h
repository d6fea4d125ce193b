#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "support/dos_tree.h"

// The built talmex on pipes, driven step by step: keys are sent when the
// screen asks for them, so that a test can change the world while the shell
// waits at a prompt, or look at the running process.
class ShellSession {
 public:
  // Starts the shell as RunTalmex does, with run.input sent at once. A
  // fileSizeLimit of 0 or more is set as the shell's RLIMIT_FSIZE, in bytes.
  explicit ShellSession(const TalmexRun& run, long long fileSizeLimit = -1);
  ~ShellSession();
  ShellSession(const ShellSession&) = delete;
  ShellSession& operator=(const ShellSession&) = delete;

  pid_t Pid() const { return pid_; }
  void Send(std::string_view keys);
  void CloseInput();
  // Stops reading the shell's output, as a terminal that went away would.
  void CloseOutput();

  // Waits until the output, from where the last wait stopped, holds the
  // text; the next wait starts behind it. False on timeout or when the
  // shell ended first.
  bool WaitFor(std::string_view text, int timeoutMs = 20000);
  // Waits until the output holds the text `count` times in all.
  bool WaitForCount(std::string_view text, std::size_t count, int timeoutMs = 60000);

  // Reads what comes until the shell ends (killed after the timeout).
  TalmexResult Finish(int timeoutMs = 20000);

  const std::string& Out() const { return result_.out; }
  const std::string& Err() const { return result_.err; }

 private:
  // Reads what is there within the wait; false once both outputs are closed.
  bool Pump(int waitMs);

  pid_t pid_ = -1;
  int in_ = -1, out_ = -1, err_ = -1;
  std::size_t seen_ = 0;
  std::size_t counted_ = 0, countedAt_ = 0;
  bool finished_ = false;
  TalmexResult result_;
};

// Figures of a running process from /proc.
long ResidentKilobytes(pid_t pid);
int OpenDescriptors(pid_t pid);
