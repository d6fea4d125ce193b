// The host console in a real pseudo-terminal (and on pipes), run in a forked
// process as the shell would run it.
#include "host/host_console.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "support/dos_tree.h"

namespace {

using Body = std::function<void(HostConsole&)>;
using Clock = std::chrono::steady_clock;
// Bounds each wait separately, so a test with several waits can take a multiple of it before it
// fails.
constexpr auto kPatience = std::chrono::seconds(5);

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Runs the body in a fresh HostConsole; a body that returns ends with 0.
[[noreturn]] void RunBody(const Body& body, const char* locale) {
  // Set before the console is constructed, so that the locale is in place from its first step on.
  setenv("LC_ALL", locale, 1);
  HostConsole console;
  body(console);
  // Not exit(): the forked process holds copies of the test program's stdio buffers and exit
  // handlers, which must not run a second time here.
  _exit(0);
}

// Exit code as a shell reports it (128 + signal), -1 when it did not end in time.
int WaitCode(pid_t pid) {
  // Polls with WNOHANG, since a plain waitpid would hang the test along with a stuck child. A
  // child ended by SIGTERM (15) gives 143. After the deadline the child is killed and reaped, so
  // none is left behind.
  for (auto end = Clock::now() + kPatience; Clock::now() < end; Sleep(5)) {
    int status;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
}

// Compares the input, output and local flags and the two read parameters; control flags, speeds
// and the other control characters are not looked at.
bool SameMode(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
         a.c_cc[VMIN] == b.c_cc[VMIN] && a.c_cc[VTIME] == b.c_cc[VTIME];
}

// With lineInput true ISIG must be off, so that Ctrl-C arrives as a byte; with false it must be
// on, so that the terminal turns Ctrl-C into SIGINT. The other conditions hold in both states.
bool IsShellMode(const termios& m, bool lineInput) {
  return !(m.c_lflag & (ICANON | ECHO)) && !(m.c_iflag & IXON) && m.c_cc[VMIN] == 1 &&
         m.c_cc[VTIME] == 0 && !(m.c_lflag & ISIG) == lineInput;
}

// A console on a pseudo-terminal. A session leader stands between the test
// and the console, as a job-control shell does, so that the console runs in
// a foreground process group that may be stopped.
class PtySession {
 public:
  // On a failure console_ stays or becomes -1, which Running() reports; a constructor cannot use
  // ASSERT to stop the test.
  PtySession(const Body& body, int columns = 80, const char* locale = "C") {
    winsize size{};
    size.ws_row = 24;
    size.ws_col = static_cast<unsigned short>(columns);
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) return;
    tcgetattr(slave_, &found_);
    found_.c_oflag &= ~ONLCR;  // so the screen holds exactly what the console wrote
    tcsetattr(slave_, TCSANOW, &found_);
    // Read back, so that later comparisons use the mode the terminal really took.
    tcgetattr(slave_, &found_);

    int pidPipe[2];
    if (pipe(pidPipe) != 0) return;
    leader_ = fork();
    if (leader_ == 0) {
      // Only a session leader without a controlling terminal can acquire one, so setsid() has to
      // precede TIOCSCTTY.
      setsid();
      ioctl(slave_, TIOCSCTTY, 0);
      pid_t console = fork();
      if (console == 0) {
        // The console gets a process group of its own and makes it the foreground one. As it is
        // still in the background at that moment, tcsetpgrp raises SIGTTOU, which would stop it;
        // the signal is therefore ignored for that call and then set back to its default for the
        // body.
        setpgid(0, 0);
        signal(SIGTTOU, SIG_IGN);
        tcsetpgrp(slave_, getpid());
        signal(SIGTTOU, SIG_DFL);
        for (int fd = 0; fd < 3; fd++) dup2(slave_, fd);
        close(slave_);
        close(master_);
        close(pidPipe[0]);
        close(pidPipe[1]);
        RunBody(body, locale);
      }
      // The console is the test's grandchild, so its process id is known only here and has to
      // travel through the pipe.
      if (write(pidPipe[1], &console, sizeof console) != sizeof console) _exit(99);
      int status;
      // Repeats when a signal interrupts the wait. Without WUNTRACED a stopped console does not
      // end it, which the suspend test needs.
      while (waitpid(console, &status, 0) < 0) {
      }
      // Folds the console's end into an exit code, because the test can wait for the leader only:
      // a console killed by SIGHUP (1) shows as 129.
      _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    }
    // Closed before the read: if the leader dies without writing, the read then sees the end of
    // the pipe instead of blocking.
    close(pidPipe[1]);
    if (read(pidPipe[0], &console_, sizeof console_) != sizeof console_) console_ = -1;
    close(pidPipe[0]);
  }

  // The console is killed first, because killing the leader would not reliably end it. After End()
  // console_ is -1 and ended_ is set, so no signal goes to a process id the system may have given
  // away again.
  ~PtySession() {
    if (console_ > 0) kill(console_, SIGKILL);
    if (leader_ > 0 && !ended_) {
      kill(leader_, SIGKILL);
      waitpid(leader_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
  }

  bool Running() const { return console_ > 0; }
  pid_t Console() const { return console_; }

  // Continues after a short write and gives up silently on an error; the test then fails at its
  // next wait.
  void Type(std::string_view keys) {
    while (!keys.empty()) {
      ssize_t n = write(master_, keys.data(), keys.size());
      if (n <= 0) return;
      keys.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  // Reads the screen until it holds the text; false after the patience runs out.
  bool WaitFor(std::string_view text) {
    // Searches everything received since the session began, so text that was already on the screen
    // matches at once. To wait for a repeated prompt, the text has to include what stands before
    // it, as in "[one]\r\n> ".
    for (auto end = Clock::now() + kPatience; screen_.find(text) == std::string::npos;) {
      if (Clock::now() >= end) return false;
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 20) == 1) {
        char buffer[512];
        ssize_t n = read(master_, buffer, sizeof buffer);
        if (n > 0) screen_.append(buffer, static_cast<std::size_t>(n));
      }
    }
    return true;
  }

  const std::string& Screen() const { return screen_; }
  termios Mode() const {
    termios mode{};
    tcgetattr(slave_, &mode);
    return mode;
  }
  // Waits (bounded) until the terminal's mode satisfies the test.
  bool ModeBecomes(const std::function<bool(const termios&)>& test) const {
    // A signal or a key takes effect some time after it was sent, so one look at the mode could
    // come too early.
    for (auto end = Clock::now() + kPatience; Clock::now() < end; Sleep(5)) {
      if (test(Mode())) return true;
    }
    return false;
  }
  const termios& Found() const { return found_; }
  void Resize(int columns) {
    winsize size{};
    size.ws_row = 24;
    size.ws_col = static_cast<unsigned short>(columns);
    ioctl(master_, TIOCSWINSZ, &size);
  }

  // Does not read the screen: output still waiting in the terminal is collected by a WaitFor after
  // it.
  int End() {
    ended_ = true;
    int code = WaitCode(leader_);
    console_ = -1;
    return code;
  }

 private:
  int master_ = -1;
  // Kept open in the test process, so that Mode() still works after the console has ended and the
  // last output can be read from the master without an error.
  int slave_ = -1;
  pid_t leader_ = -1;
  pid_t console_ = -1;
  bool ended_ = false;
  termios found_{};
  std::string screen_;
};

// Prompts, reads lines and shows each in brackets; ends after "quit".
void EchoLines(HostConsole& console) {
  console.Start();
  for (;;) {
    console.Write("> ");
    ShellString line = console.ReadTypedLine();
    // Code 3 tells an end by "quit" from the 0 that RunBody gives when a body returns.
    if (line == "quit") console.Exit(3);
    console.Write("[" + line + "]");
    console.EndLine();
  }
}

// In the last case the prompt's 2 columns and "abcdefgh" fill the row of 10, so "i" starts a new
// one. The first 0x7f erases "i" in place; the second has to climb to column 10 of the row above
// to blank "h". "Z" fills that row again, which moves on by itself, and Enter adds another line
// end. "[abcdefgZ]" is 10 wide too and so is also followed by two. In the fourth case 0x04, 0x04
// and 0x06 together bring back the previous line.
TEST(ConsoleOnTerminal, TypedKeysGiveTheLineAndTheEcho) {
  struct Case {
    const char* locale;
    int columns;
    std::string keys, screen;
  } cases[] = {
      {"C", 80, "ab\x7f" "c\x1b[Dd\r", "> ab\b \bcd\r\n[acd]\r\n"},
      // With the suspend, quit and flow control keys all bytes.
      {"C", 80, "a\x1a\x1c\x16\x0f" "b\r", "> ab\r\n[ab]\r\n"},
      {"C", 80, "xy\x13\r", "> xy\b \b\r\n[x]\r\n"},
      {"C", 80, "hello\r\x04\x04\x06\r", "> hello\r\n[hello]\r\n> hello\r\n[hello]\r\n"},
      {"C.UTF-8", 80, "\xc3\xa9t\xc3\xa9\r", "> \xc3\xa9t\xc3\xa9\r\n[\xc3\xa9t\xc3\xa9]\r\n"},
      {"C", 10, "abcdefghi\x7f\x7fZ\r",
       "> abcdefgh\r\ni\b \b\x1b[A\x1b[10G \x1b[10GZ\r\n\r\n[abcdefgZ]\r\n\r\n"},
  };
  for (const Case& c : cases) {
    PtySession session(EchoLines, c.columns, c.locale);
    ASSERT_TRUE(session.Running());
    ASSERT_TRUE(session.WaitFor("> "));
    session.Type(c.keys);
    session.Type("quit\r");
    EXPECT_EQ(session.End(), 3) << c.keys;
    // Its result is not needed: it drains the remaining output, and the comparison below reports
    // any difference.
    session.WaitFor("quit\r\n");
    EXPECT_EQ(session.Screen(), c.screen + "> quit\r\n") << c.keys;
  }
}

TEST(ConsoleOnTerminal, LoneEscClearsTheLine) {
  PtySession session(EchoLines);
  ASSERT_TRUE(session.WaitFor("> "));
  // Nothing more is typed until the erasing shows, because bytes right behind an ESC could be
  // taken for the rest of a key sequence.
  session.Type("abc\x1b");
  ASSERT_TRUE(session.WaitFor("abc\b \b\b \b\b \b"));  // erased once nothing followed
  session.Type("d\rquit\r");
  EXPECT_EQ(session.End(), 3);
  EXPECT_TRUE(session.WaitFor("[d]\r\n"));
}

TEST(ConsoleOnTerminal, FollowsAChangeOfWidth) {
  PtySession session(EchoLines);
  ASSERT_TRUE(session.WaitFor("> "));
  session.Type("one\r");
  ASSERT_TRUE(session.WaitFor("[one]\r\n> "));
  // The prompt is already out when the width changes, so the new width must apply to a row that
  // has begun: 2 columns plus 8 letters fill the 10, and "ij" goes below.
  session.Resize(10);
  session.Type("abcdefghij\rquit\r");
  EXPECT_EQ(session.End(), 3);
  EXPECT_TRUE(session.WaitFor("> abcdefgh\r\nij\r\n[abcdef"));
}

TEST(ConsoleOnTerminal, ModeIsTheShellsWhileItRunsAndRestoredOnEveryWayOut) {
  struct Case {
    const char* name;
    int signal;  // 0: the shell ends itself
    int code;
  } cases[] = {
      {"exit", 0, 3},
      {"SIGTERM", SIGTERM, 128 + SIGTERM},
      {"SIGHUP", SIGHUP, 128 + SIGHUP},
      {"SIGQUIT", SIGQUIT, 128 + SIGQUIT},
  };
  for (const Case& c : cases) {
    PtySession session(EchoLines);
    ASSERT_TRUE(session.WaitFor("> "));
    EXPECT_TRUE(IsShellMode(session.Mode(), true)) << c.name;
    EXPECT_EQ(session.Mode().c_oflag, session.Found().c_oflag) << c.name;
    // The signal goes to the console alone, not to the leader, which has to survive to pass the
    // code on.
    if (c.signal) {
      kill(session.Console(), c.signal);
    } else {
      session.Type("quit\r");
    }
    EXPECT_EQ(session.End(), c.code) << c.name;
    EXPECT_TRUE(SameMode(session.Mode(), session.Found())) << c.name;
  }
}

// Ctrl-C as the terminal's signal during a pause, and as a key at a prompt:
// the same end, with one line of its own below the last output.
TEST(ConsoleOnTerminal, CtrlCEndsWith255InAPauseAndAtAPrompt) {
  struct Case {
    const char* what;
    void (*body)(HostConsole&);
    std::string typed, screen;
  } cases[] = {
      {"pause",
       [](HostConsole& console) {
         console.Start();
         console.Write("waiting");
         // Longer than both the 3 seconds allowed below and the patience, so only the interrupt
         // can end the pause in time.
         console.Pause(10000);
         console.Exit(0);
       },
       "", "waiting\r\ntalmex: interrupted\n"},
      {"prompt", EchoLines, "", "> \r\ntalmex: interrupted\n"},
      {"prompt with a half-typed line", EchoLines, "ab", "> ab\r\ntalmex: interrupted\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PtySession session(c.body);
    ASSERT_TRUE(session.WaitFor(c.body == EchoLines ? "> " : "waiting"));
    session.Type(c.typed);
    auto start = Clock::now();
    // The same byte takes two ways: during the pause ISIG is on and the terminal makes it SIGINT,
    // at the prompt ISIG is off and the console reads it as a key.
    session.Type("\x03");
    EXPECT_EQ(session.End(), 255);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));
    EXPECT_TRUE(SameMode(session.Mode(), session.Found()));
    session.WaitFor("interrupted\n");
    EXPECT_EQ(session.Screen(), c.screen);
  }
}

TEST(ConsoleOnTerminal, KeysTypedDuringAPauseStayForTheNextRead) {
  PtySession session([](HostConsole& console) {
    console.Start();
    console.Write("waiting");
    console.Pause(300);
    console.Write("|");
    // The body runs in another process, where a gtest check would not reach the test, so the exit
    // code carries the result.
    console.Exit(console.ReadTypedLine() == "early" ? 4 : 5);
  });
  ASSERT_TRUE(session.WaitFor("waiting"));
  session.Type("early\r");
  EXPECT_EQ(session.End(), 4);
  EXPECT_TRUE(session.WaitFor("waiting|early\r\n"));  // echoed only when read
}

TEST(ConsoleOnTerminal, SuspendRestoresTheModeAndContinueSetsItAgain) {
  PtySession session(EchoLines);
  ASSERT_TRUE(session.WaitFor("> "));
  // Sent directly, as ISIG is off at the prompt and a typed Ctrl-Z would be just a byte there.
  kill(session.Console(), SIGTSTP);
  EXPECT_TRUE(session.ModeBecomes([&](const termios& m) { return SameMode(m, session.Found()); }));
  kill(session.Console(), SIGCONT);
  EXPECT_TRUE(session.ModeBecomes([](const termios& m) { return IsShellMode(m, true); }));
  session.Type("back\r");
  EXPECT_TRUE(session.WaitFor("[back]\r\n"));
  session.Type("quit\r");
  EXPECT_EQ(session.End(), 3);
}

TEST(ConsoleOnTerminal, ChildModeHandsOverTheTerminal) {
  PtySession session([](HostConsole& console) {
    console.Start();
    console.EnterChildMode();
    termios mode;
    tcgetattr(0, &mode);
    // Signal dispositions belong to the process, so they are read inside the body and reported as
    // text. While a child has the terminal, the shell ignores SIGINT, but SIGTSTP has its default
    // action.
    struct sigaction interrupt {}, suspend {};
    sigaction(SIGINT, nullptr, &interrupt);
    sigaction(SIGTSTP, nullptr, &suspend);
    bool handedOver = (mode.c_lflag & ICANON) && (mode.c_lflag & ECHO) && (mode.c_iflag & IXON) &&
                      interrupt.sa_handler == SIG_IGN && suspend.sa_handler == SIG_DFL;
    console.Write(handedOver ? "child:found" : "child:wrong");
    console.Flush();
    // A child that leaves the terminal raw; the shell's mode comes back whole.
    cfmakeraw(&mode);
    tcsetattr(0, TCSANOW, &mode);
    console.LeaveChildMode();
    tcgetattr(0, &mode);
    sigaction(SIGINT, nullptr, &interrupt);
    // False, because no line is being read here: ISIG must be on again.
    bool shellAgain = IsShellMode(mode, false) && interrupt.sa_handler != SIG_IGN;
    console.Write(shellAgain ? "|back:shell" : "|back:wrong");
    // Keeps the process alive with its mode set while the test reads that mode and types Ctrl-C.
    console.Pause(10000);
    console.Exit(0);
  });
  // Waits only for the part both outcomes share, so a wrong result fails at the comparison and
  // shows the screen instead of running into the timeout.
  ASSERT_TRUE(session.WaitFor("|back:"));
  EXPECT_NE(session.Screen().find("child:found|back:shell"), std::string::npos) << session.Screen();
  termios shell = session.Mode();
  EXPECT_EQ(shell.c_oflag, session.Found().c_oflag);
  EXPECT_EQ(shell.c_iflag, session.Found().c_iflag & ~IXON);
  session.Type("\x03");  // the shell's own interrupt handling is back
  EXPECT_EQ(session.End(), 255);
  EXPECT_TRUE(SameMode(session.Mode(), session.Found()));
}

struct Piped {
  int code = -1;
  std::string out, err;
};

// The console with pipes for input, output and errors.
Piped RunPiped(const Body& body, std::string_view input, bool closeOutput = false) {
  int in[2], out[2], err[2];
  Piped result;
  if (pipe(in) || pipe(out) || pipe(err)) return result;
  // Closed before the child exists, so its first write already fails.
  if (closeOutput) {
    close(out[0]);
    out[0] = -1;
  }
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    // The child must drop its copy of in[1] as well; while a write end stays open, its input would
    // never reach the end.
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) {
      if (fd >= 0) close(fd);
    }
    RunBody(body, "C");
  }
  // With the child's ends closed here, reading out and err comes to an end once the child has
  // gone.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  // If the child ends without reading its input, the write then fails and is reported, instead of
  // SIGPIPE killing the whole test program.
  signal(SIGPIPE, SIG_IGN);
  if (write(in[1], input.data(), input.size()) != static_cast<ssize_t>(input.size())) ADD_FAILURE();
  close(in[1]);
  // poll skips an entry whose descriptor is -1; this serves for the closed output and for each
  // pipe that has ended. Both are read in one loop, so that the child cannot block on one full
  // pipe while the test waits on the other.
  pollfd fds[2] = {{closeOutput ? -1 : out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  for (auto end = Clock::now() + kPatience; (fds[0].fd >= 0 || fds[1].fd >= 0) && Clock::now() < end;) {
    if (poll(fds, 2, 20) <= 0) continue;
    for (int i = 0; i < 2; i++) {
      // Any event counts, not just POLLIN: a hang-up is noticed here and the read then returns 0,
      // which closes the pipe.
      if (fds[i].fd < 0 || !fds[i].revents) continue;
      char buffer[512];
      ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n <= 0) {
        close(fds[i].fd);
        fds[i].fd = -1;
      } else {
        (i == 0 ? result.out : result.err).append(buffer, static_cast<std::size_t>(n));
      }
    }
  }
  for (pollfd& p : fds) {
    if (p.fd >= 0) close(p.fd);
  }
  result.code = WaitCode(pid);
  return result;
}

TEST(ConsoleOnPipes, EditingAndEchoAsOnTheScreen) {
  // The pair \r\n ends one line; counted twice, it would put an empty "[]" behind each answer.
  Piped run = RunPiped(EchoLines, "abc\x7f\r\nxyz\r\nquit\r\n");
  EXPECT_EQ(run.code, 3);
  EXPECT_EQ(run.out, "> abc\b \b\r\n[ab]\r\n> xyz\r\n[xyz]\r\n> quit\r\n");
  EXPECT_EQ(run.err, "");
}

TEST(ConsoleOnPipes, InputEndEndsTheShellWith255) {
  struct Case {
    std::string input, screenEnd;
  } cases[] = {
      {"", "> "},
      {"ab", "> ab"},
      {"one\r\ntw\x1b", "[one]\r\n> tw"},
  };
  // The last case ends with an ESC and nothing after it: the end of input must not clear "tw" as a
  // lone ESC at the terminal would.
  for (const Case& c : cases) {
    Piped run = RunPiped(EchoLines, c.input);
    EXPECT_EQ(run.code, 255) << c.input;
    EXPECT_EQ(run.err, "talmex: console input ended\n") << c.input;
    EXPECT_TRUE(run.out.ends_with(c.screenEnd)) << c.input << " gave " << run.out;
  }
}

TEST(ConsoleOnPipes, AFailedWriteEndsWith101) {
  Piped run = RunPiped(
      [](HostConsole& console) {
        console.Start();
        console.Write("lost");
        console.Flush();
        console.Exit(0);
      },
      "", true);
  // A death by SIGPIPE (13) would give 141, and a write error that went unnoticed would give 0.
  EXPECT_EQ(run.code, 101);
  EXPECT_EQ(run.err, "talmex: console write failed\n");
}

TEST(ConsoleOnPipes, ClearScreenAndWidthWithoutATerminal) {
  Piped run = RunPiped(
      [](HostConsole& console) {
        console.Start();
        console.Write("ab");
        console.ClearScreen();
        // The 80 characters fill the assumed width, so the row moves on by itself and EndLine adds
        // a second line end.
        console.Write(std::string(80, 'x'));
        console.EndLine();
        console.Exit(console.Width() == 80 && console.Column() == 0 ? 0 : 1);
      },
      "");
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.out, "ab\x1b[H\x1b[2J" + std::string(80, 'x') + "\r\n\r\n");
}

}  // namespace

namespace {

// A Ctrl-C right behind a write, before the shell has noted where it left
// the cursor: strace delivers SIGINT as the first write to the console
// returns, which leaves the patch question half a row long. A first run
// counts the writes before it (a sanitizer makes some of its own).
TEST(ConsoleInterrupt, ARowIsEndedEvenRightBehindAWrite) {
  if (std::system("strace -o /dev/null true >/dev/null 2>&1") != 0) GTEST_SKIP() << "no strace, or no ptrace here";
  DosTree tree;
  tree.File("QUAKE/QUAKE.EXE", "");
  auto traced = [&](const std::string& options) {
    TalmexRun run;
    run.cwd = tree.Path("QUAKE");
    run.drives = "C=" + tree.Root();
    // "sh" becomes $0, so "$@" begins with the program to trace. exec puts strace in the shell's
    // place, and strace ends with the traced program's own exit code.
    run.command = {"/bin/sh", "-c", "exec strace " + options + " \"$@\"", "sh", TALMEX_BINARY};
    run.args = {"molp"};
    return RunTalmex(run);
  };
  traced("-o '" + tree.Path("trace") + "' -e trace=write");
  std::istringstream trace(tree.Read("trace"));
  int writes = 0;
  bool found = false;
  // The first write to descriptor 1 is counted too: with two writes before it the count is 3, and
  // when=3 makes the second run's signal hit that very write. This relies on both runs making the
  // same writes up to there.
  for (std::string line; !found && std::getline(trace, line);) {
    writes += line.rfind("write(", 0) == 0;
    found = line.rfind("write(1,", 0) == 0;
  }
  ASSERT_TRUE(found) << tree.Read("trace");
  TalmexResult result = traced("-o /dev/null -e trace=write -e inject=write:signal=INT:when=" + std::to_string(writes));
  EXPECT_EQ(result.exitCode, 255) << result.out << result.err;
  EXPECT_EQ(result.err, "talmex: interrupted\n");
  std::string_view question = "(enter 'list' for a list of patches: \r\n";
  // Must stop the test: with shorter output the subtraction below would wrap around and substr
  // would throw.
  ASSERT_GE(result.out.size(), question.size()) << result.out;
  EXPECT_EQ(result.out.substr(result.out.size() - question.size()), question);
}

}  // namespace
