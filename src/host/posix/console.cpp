#include "host/os_console.h"

#include <errno.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace os {

namespace {

enum State : int { kAway, kShell, kLineInput };

// Written before the handlers are installed, read by them.
termios foundMode;
termios shellMode;
termios lineInputMode;
bool haveTerminal = false;

// Noted when a child starts, looked at when it has ended.
bool foregroundAtChild = false;

volatile sig_atomic_t state = kAway;
// The shell's own handlers stand from its first mode until a child starts:
// each prompt would otherwise set the same three again.
bool shellSignals = false;
volatile sig_atomic_t resized = 1;

void RestoreFound() {
  if (haveTerminal) tcsetattr(STDIN_FILENO, TCSANOW, &foundMode);
}

void ApplyState() {
  if (!haveTerminal) return;
  if (state == kShell) tcsetattr(STDIN_FILENO, TCSANOW, &shellMode);
  if (state == kLineInput) tcsetattr(STDIN_FILENO, TCSANOW, &lineInputMode);
}

void SetHandler(int sig, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigfillset(&action.sa_mask);
  sigaction(sig, &action, nullptr);
}

void RaiseDefault(int sig) {
  SetHandler(sig, SIG_DFL, 0);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
}

// The terminal's interrupt key outside line input ends the shell, as a
// Ctrl-C that DOS notices does.
void OnInterrupt(int) { EndOnInterrupt(); }

// Termination and faults: the terminal back as found, then the default
// action, so the parent sees the signal.
void OnFatal(int sig) {
  RestoreFound();
  RaiseDefault(sig);
  _exit(128 + sig);
}

void OnSuspend(int sig) {
  int savedErrno = errno;
  int was = state;
  state = kAway;
  RestoreFound();
  RaiseDefault(sig);
  // Continued.
  SetHandler(SIGTSTP, OnSuspend, SA_RESTART);
  state = was;
  if (tcgetpgrp(STDIN_FILENO) == getpgrp()) ApplyState();
  errno = savedErrno;
}

// Also after a stop the shell did not see coming (SIGSTOP, SIGTTIN), and
// after a move to the foreground; a background process must not touch the
// terminal's mode.
void OnContinue(int) {
  int savedErrno = errno;
  if (state != kAway && tcgetpgrp(STDIN_FILENO) == getpgrp()) ApplyState();
  errno = savedErrno;
}

void OnResize(int) { resized = 1; }

// A descriptor a child left non-blocking answers EAGAIN: it is waited
// for, however many signals come meanwhile.
void WaitUntilReady(int fd, short events) {
  pollfd p{fd, events, 0};
  while (poll(&p, 1, -1) < 0 && errno == EINTR) {
  }
}

// Also on an output a child left non-blocking: a full one is waited for.
bool WriteAllTo(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      WaitUntilReady(fd, POLLOUT);
      continue;
    }
    return false;
  }
  return true;
}

sigset_t heldSignals;

}  // namespace

void TakeTerminal() {
  haveTerminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &foundMode) == 0;
  if (haveTerminal) {
    shellMode = foundMode;
    shellMode.c_lflag &= ~(ICANON | ECHO);
    shellMode.c_iflag &= ~IXON;  // so that Ctrl-S reaches the line editor
    shellMode.c_cc[VMIN] = 1;
    shellMode.c_cc[VTIME] = 0;
    lineInputMode = shellMode;
    lineInputMode.c_lflag &= ~(ISIG | IEXTEN);
  }
  for (int sig : {SIGTERM, SIGHUP, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
    SetHandler(sig, OnFatal, 0);
  }
  // A closed output shall show as a failed write, not end the shell unseen.
  SetHandler(SIGPIPE, SIG_IGN, 0);
  // Likewise a write beyond the file-size limit: error 101, as a full disk.
  SetHandler(SIGXFSZ, SIG_IGN, 0);
  SetHandler(SIGCONT, OnContinue, SA_RESTART);
  SetHandler(SIGWINCH, OnResize, SA_RESTART);
  EnterShellMode(false);
}

void EnterShellMode(bool lineInput) {
  if (!shellSignals) {
    SetHandler(SIGINT, OnInterrupt, 0);
    SetHandler(SIGQUIT, OnFatal, 0);
    SetHandler(SIGTSTP, OnSuspend, SA_RESTART);
    shellSignals = true;
  }
  state = lineInput ? kLineInput : kShell;
  ApplyState();
}

void LeaveShellMode() {
  state = kAway;
  RestoreFound();
}

void SetChildSignals() {
  foregroundAtChild = haveTerminal && tcgetpgrp(STDIN_FILENO) == getpgrp();
  shellSignals = false;
  SetHandler(SIGINT, SIG_IGN, 0);
  SetHandler(SIGQUIT, SIG_IGN, 0);
  SetHandler(SIGTSTP, SIG_DFL, 0);
}

void ReclaimForeground() {
  if (!foregroundAtChild || tcgetpgrp(STDIN_FILENO) == getpgrp()) return;
  // From the background, tcsetpgrp raises SIGTTOU, which would stop the shell.
  sigset_t ttou, saved;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigprocmask(SIG_BLOCK, &ttou, &saved);
  tcsetpgrp(STDIN_FILENO, getpgrp());
  sigprocmask(SIG_SETMASK, &saved, nullptr);
}

// Both asked of the terminal again only after it was resized.
winsize TerminalSize() {
  static winsize size {};
  if (resized) {
    resized = 0;
    size = winsize {};
    if (!isatty(STDOUT_FILENO) || ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) size = winsize {};
  }
  return size;
}

int TerminalWidth() {
  int columns = TerminalSize().ws_col;
  return columns > 0 ? columns : 80;
}

int TerminalRows() { return TerminalSize().ws_row; }

// Asks the user's locale once, then puts the C locale back so that nothing
// else in the process changes its behaviour with it.
bool ConsoleIsUtf8() {
  std::string saved = setlocale(LC_CTYPE, nullptr);
  bool utf8 = setlocale(LC_CTYPE, "") && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  setlocale(LC_CTYPE, saved.c_str());
  return utf8;
}

bool HostNamesAreUtf8(bool consoleUtf8) { return consoleUtf8; }

bool WriteOut(std::string_view bytes) { return WriteAllTo(STDOUT_FILENO, bytes); }

int ReadInputByte(int timeoutMs) {
  if (timeoutMs >= 0) {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    int ready;
    do ready = poll(&p, 1, timeoutMs);
    while (ready < 0 && errno == EINTR);
    if (ready == 0) return -1;
  }
  for (;;) {
    unsigned char c;
    ssize_t n = read(STDIN_FILENO, &c, 1);
    if (n == 1) return c;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      WaitUntilReady(STDIN_FILENO, POLLIN);
      continue;
    }
    // End of input, or EIO once the terminal has hung up.
    return kInputEnded;
  }
}

void SleepMs(unsigned milliseconds) {
  timespec left{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
  while (nanosleep(&left, &left) < 0 && errno == EINTR) {
  }
}

void HoldEnding() {
  sigset_t all;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &heldSignals);
}

void ReleaseEnding() { sigprocmask(SIG_SETMASK, &heldSignals, nullptr); }

void EndShell(int code, std::string_view message) {
  LeaveShellMode();
  WriteAllTo(STDERR_FILENO, message);
  _exit(code);
}

}  // namespace os
