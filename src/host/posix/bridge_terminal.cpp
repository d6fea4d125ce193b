#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "host/os_bridge.h"

namespace os {

namespace {

// The terminal's mode before the key and the mode for it: entered and left
// in KeyMode and LineMode only, and left again while the bridge is stopped.
struct termios lineMode, keyMode;

void OnSuspend(int) {
  int saved = errno;
  // The job's shell may have the terminal back already, having seen another
  // process of the job stop first: SIGTTOU would stop the bridge here, and
  // the fg that continues it would only reach the stop below.
  sigset_t ttou, before;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigprocmask(SIG_BLOCK, &ttou, &before);
  tcsetattr(STDIN_FILENO, TCSANOW, &lineMode);
  sigprocmask(SIG_SETMASK, &before, nullptr);
  struct sigaction dfl = {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  struct sigaction ours;
  sigaction(SIGTSTP, &dfl, &ours);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
  raise(SIGTSTP);
  // Here again after fg: the key is still wanted without Enter.
  sigaction(SIGTSTP, &ours, nullptr);
  tcsetattr(STDIN_FILENO, TCSANOW, &keyMode);
  errno = saved;
}

bool KeyMode() {
  if (tcgetattr(STDIN_FILENO, &lineMode) != 0) return false;
  keyMode = lineMode;
  keyMode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  keyMode.c_cc[VMIN] = 1;
  keyMode.c_cc[VTIME] = 0;
  struct sigaction suspend = {};
  suspend.sa_handler = OnSuspend;
  sigemptyset(&suspend.sa_mask);
  sigaction(SIGTSTP, &suspend, nullptr);
  return tcsetattr(STDIN_FILENO, TCSANOW, &keyMode) == 0;
}

void LineMode() {
  tcsetattr(STDIN_FILENO, TCSANOW, &lineMode);
  struct sigaction dfl = {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(SIGTSTP, &dfl, nullptr);
}

}  // namespace

int ReadKey() {
  if (StopStatus() != 0) return -1;
  bool keyed = KeyMode();
  int key = -1;
  for (;;) {
    pollfd ready{STDIN_FILENO, POLLIN, 0};
    int n = poll(&ready, 1, 250);
    if (StopStatus() != 0) break;
    if (n <= 0) continue;
    unsigned char c;
    ssize_t got = read(STDIN_FILENO, &c, 1);
    if (got < 0 && errno == EINTR) continue;
    key = got <= 0 || c == '\r' || c == '\n' ? 0 : c;
    break;
  }
  if (keyed) LineMode();
  return key;
}

}  // namespace os
