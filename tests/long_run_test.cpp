// Long runs against the real binary: many menu passes in one session with
// an eye on memory and descriptors, and many sessions of random keys that
// must each end in one of the shell's own ways.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/dos_tree.h"
#include "support/menu_world.h"
#include "support/shell_session.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// The counts are scaled down in the sanitizer build, which runs several
// times slower; an environment variable sets them outright.
int Count(const char* variable, int normal, int sanitized) {
  if (const char* value = std::getenv(variable)) return std::atoi(value);
  return kSanitized ? sanitized : normal;
}

constexpr std::string_view kPrompt = "Enter choice: ";

// Redraws by an empty line, the listing and its Enter, and a switch to the
// same patch (which rewrites TALMEX.INI and rescans): each is one pass.
std::string PassKeys(int pass) {
  switch (pass % 3) {
    case 0: return "\r";
    case 1: return "l\r\r";
    default: return "w\rmymod\r";
  }
}

TEST(LongRun, ManyMenuPassesKeepMemoryAndDescriptors) {
  const int passes = Count("TALMEX_LONG_PASSES", 10000, 10000);
  const int chunk = 250;
  const int early = passes / 10;
  DosTree tree;
  AddMenuWorld(tree);
  tree.File("quake/mymod/progs.dat", std::string(1000, 'p'));
  tree.Dir("quake/second");
  tree.File("quake/second/progs.src", "a.qc\r\n");

  auto start = std::chrono::steady_clock::now();
  TalmexRun run = MenuRun(tree, "");
  // Without its quarantine the sanitizer's heap gives freed memory back for reuse.
  if (kSanitized) run.env.push_back("ASAN_OPTIONS=quarantine_size_mb=0");
  ShellSession shell(run);
  ASSERT_TRUE(shell.WaitFor(kPrompt)) << shell.Out();
  long rssEarly = -1, rssLate = -1;
  int fdsEarly = -1, fdsLate = -1;
  for (int done = 0; done < passes;) {
    std::string keys;
    for (int i = 0; i < chunk && done < passes; i++, done++) keys += PassKeys(done);
    shell.Send(keys);
    // Each pass ends at the next prompt, where the shell waits for a key.
    ASSERT_TRUE(shell.WaitForCount(kPrompt, static_cast<std::size_t>(done) + 1, 120000))
        << "stuck after " << done << " passes:\n"
        << shell.Out().substr(shell.Out().size() > 2000 ? shell.Out().size() - 2000 : 0);
    if (rssEarly < 0 && done >= early) {
      rssEarly = ResidentKilobytes(shell.Pid());
      fdsEarly = OpenDescriptors(shell.Pid());
    }
  }
  rssLate = ResidentKilobytes(shell.Pid());
  fdsLate = OpenDescriptors(shell.Pid());
  shell.Send("q\r");
  TalmexResult result = shell.Finish();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%d menu passes%s in %.1f s: VmRSS %ld kB after %d passes, %ld kB at the end; "
              "%d open descriptors after %d passes, %d at the end\n",
              passes, kSanitized ? " (sanitizer build)" : "", seconds, rssEarly, early, rssLate, fdsEarly, early,
              fdsLate);

  EXPECT_EQ(result.exitCode, 0);
  EXPECT_TRUE(result.out.ends_with(kFarewellEnd));
  ASSERT_GT(rssEarly, 0);
  ASSERT_GT(fdsEarly, 0);
  EXPECT_EQ(fdsLate, fdsEarly);
  // A leak of a few dozen bytes a pass would show; the sanitizer's heap is
  // given some more room.
  EXPECT_LE(rssLate, rssEarly + (kSanitized ? 1024 : 256)) << "resident memory grew";
  EXPECT_EQ(tree.Read("quake/TALMEX.INI"), "C:\\QUAKE\r\nC:\\QUAKE\\MYMOD\r\n");
}

// One session's keys: lines of menu letters, patch answers, control
// characters, escape sequences and bytes of every value, now and then a
// very long one.
std::string RandomKeys(std::mt19937& random) {
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  // Q, W followed by an empty answer and Ctrl-C end a session early: rarer.
  const std::string letters = "ECMNLTecmnltxY y";
  const std::vector<std::string> answers = {"mymod", "MYMOD", "list", "second", "\\mymod", "..\\mymod", "c:\\quake",
                                            "defs", "weapons", "END", ".", "", "prn", "con", "nul.qc"};
  const std::vector<std::string> escapes = {"\x1b[A", "\x1b[1;5C", "\x1bOP", "\x1b[[A", "\x1b[200~", "\x1b", "\x1b\x1b"};
  const std::string controls("\x00\x01\x04\x06\x08\x13\x1a\x1b\x7f\t\n", 11);
  // Any byte but Ctrl-C, which would end nearly every session at once.
  auto anyByte = [&] {
    int b = pick(255);
    return static_cast<char>(b >= 0x03 ? b + 1 : b);
  };
  std::string keys;
  int lines = 5 + pick(40);
  for (int i = 0; i < lines; i++) {
    switch (pick(10)) {
      case 0:
      case 1:
      case 2: keys += letters[static_cast<std::size_t>(pick(static_cast<int>(letters.size())))]; break;
      case 3:
        if (pick(8) == 0) keys += pick(4) == 0 ? (pick(2) == 0 ? "q" : "\x03") : "w\r";
        [[fallthrough]];
      case 4: keys += answers[static_cast<std::size_t>(pick(static_cast<int>(answers.size())))]; break;
      case 5: keys += escapes[static_cast<std::size_t>(pick(static_cast<int>(escapes.size())))]; break;
      case 6:
        for (int n = pick(8); n >= 0; n--) keys += controls[static_cast<std::size_t>(pick(static_cast<int>(controls.size())))];
        break;
      case 7:
        if (pick(6) == 0) {
          for (int n = 1000 + pick(20000); n > 0; n--) keys += anyByte();
          break;
        }
        [[fallthrough]];
      default:
        for (int n = pick(60); n > 0; n--) keys += anyByte();
        break;
    }
    switch (pick(4)) {
      case 0: keys += "\n"; break;
      case 1: keys += "\r\n"; break;
      default: keys += "\r"; break;
    }
  }
  return keys;
}

// Where the session starts and what it finds there.
enum class Start { kQuakeNoIni, kQuakeWithIni, kHome };

std::string Printable(std::string_view bytes, std::size_t limit = 400) {
  std::string text;
  for (unsigned char c : bytes.substr(0, limit)) {
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      text += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      text += hex;
    }
  }
  if (bytes.size() > limit) text += "... (" + std::to_string(bytes.size()) + " bytes)";
  return text;
}

// The ways the shell ends on its own; anything else is a fault.
std::string HowItEnded(const TalmexResult& r) {
  if (r.timedOut) return "hang";
  if (r.signal != 0) return "signal " + std::to_string(r.signal);
  std::vector<std::string> lines = Lines(r.out);
  std::string last = lines.empty() ? "" : lines.back();
  if (r.exitCode == 0) return r.out.ends_with(kFarewellEnd) ? "farewell" : "exit 0 without the farewell";
  if (r.exitCode == 255 && r.err == "talmex: console input ended\n") return "input end";
  if (r.exitCode == 255) return r.err == "talmex: interrupted\n" ? "Ctrl-C" : "255 with " + r.err;
  if (r.exitCode == 1 && (last == "Please put QCCDOS.EXE into the same directory as the QC files." ||
                          last == "Make sure EDIT.COM is in one of the PATH directories.")) {
    return "no tool";
  }
  char report[32];
  std::snprintf(report, sizeof report, "Runtime error %03d at ", r.exitCode);
  if (last.rfind(report, 0) == 0 && last.size() == std::string(report).size() + 10 && last.back() == '.') {
    return "runtime error " + std::to_string(r.exitCode);
  }
  return "exit " + std::to_string(r.exitCode) + " after \"" + Printable(last) + "\"";
}

TEST(LongRun, RandomKeysEndTheShellInItsOwnWays) {
  const int sessions = Count("TALMEX_SWEEP_SESSIONS", 300, 150);
  const unsigned seed = 0x2a0e5eedu;
  std::map<std::string, int> ends;
  std::size_t bytes = 0, passes = 0;
  auto start = std::chrono::steady_clock::now();
  for (int s = 0; s < sessions; s++) {
    std::mt19937 random(seed + static_cast<unsigned>(s));
    DosTree tree;
    AddMenuWorld(tree);
    tree.Dir("quake/second");
    tree.File("quake/second/progs.src", "a.qc\r\nmissing.qc\r\n");
    tree.File("quake/second/a.qc", "");
    tree.Dir("home");
    // Quiet stand-ins: what they are given is not the point here.
    for (const char* tool : {"tools/EDIT.COM", "tools/QCCDOS.EXE", "quake/QUAKE.EXE"}) tree.Tool(tool, ":");
    Start where = static_cast<Start>(random() % 3);
    if (where == Start::kQuakeWithIni) tree.File("quake/TALMEX.INI", "C:\\QUAKE\r\nC:\\QUAKE\\MYMOD\r\n");

    TalmexRun run = MenuRun(tree, "");
    run.cwd = tree.Path(where == Start::kHome ? "home" : "quake");
    run.input = (where == Start::kHome ? std::string("c:\\quake\r") : std::string()) + "mymod\r" + RandomKeys(random);
    run.timeoutSeconds = kSanitized ? 30 : 10;
    bytes += run.input.size();
    TalmexResult result = RunTalmex(run);
    for (std::size_t at = 0; (at = result.out.find(kPrompt, at)) != std::string::npos; at += kPrompt.size()) passes++;
    std::string how = HowItEnded(result);
    bool own = how == "farewell" || how == "input end" || how == "no tool" || how == "Ctrl-C" ||
               how.rfind("runtime error", 0) == 0;
    ends[own ? how : "FAULT"]++;
    EXPECT_TRUE(own)
        << "session " << s << " (seed " << seed << " + " << s << ") ended by " << how << "\nkeys: " << Printable(run.input)
        << "\nlast output: " << Printable(result.out.substr(result.out.size() > 400 ? result.out.size() - 400 : 0))
        << "\nerr: " << result.err;
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%d random sessions%s, %zu bytes of keys, %zu menu passes, in %.1f s; ended by:", sessions,
              kSanitized ? " (sanitizer build)" : "", bytes, passes, seconds);
  for (const auto& [how, count] : ends) std::printf(" %s %d;", how.c_str(), count);
  std::printf("\n");
}

}  // namespace
