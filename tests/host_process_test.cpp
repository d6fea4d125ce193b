#include "host/host_process.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/host_files.h"
#include "support/dos_tree.h"

namespace {

// Quotes group blanks and are dropped, even in the middle of a word, and an unclosed one runs to
// the end of the tail. A pair with nothing inside still makes an empty word. A backslash escapes
// nothing, so the blank after "C:\QUAKE\" separates two words.
TEST(SplitTailTest, SplitsLikeADosStartUp) {
  struct {
    std::string tail;
    std::vector<std::string> words;
  } cases[] = {
      {"", {}},
      {"   \t ", {}},
      {"progs.src", {"progs.src"}},
      {" -game  mymod", {"-game", "mymod"}},
      {"a\tb", {"a", "b"}},
      {"\"two words\" x", {"two words", "x"}},
      {"pre\"mid dle\"post end", {"premid dlepost", "end"}},
      {"\"\" x", {"", "x"}},
      {"\"open to the end", {"open to the end"}},
      {"C:\\QUAKE\\ ID1\\", {"C:\\QUAKE\\", "ID1\\"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitTail(c.tail), c.words) << c.tail;
}

// Runs children in a temporary tree that is the host working directory.
class RunHostProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char* cwd = getcwd(nullptr, 0);
    ASSERT_NE(cwd, nullptr);
    savedCwd = cwd;
    std::free(cwd);
    ASSERT_EQ(chdir(tree.Root().c_str()), 0);
    std::string error;
    ASSERT_TRUE(drives.Configure(("C=" + tree.Root()).c_str(), error)) << error;
    ASSERT_TRUE(drives.StartAt(tree.Root(), error)) << error;
    // printf repeats its format for each argument, giving one bracketed line apiece, so empty
    // words and blanks stay visible. The output path is absolute because later tests start the
    // script from other directories.
    tree.Tool("rec.sh", "{ pwd -P; printf '%s\\n' \"$ZORVANE_PROBE\"; printf '[%s]\\n' \"$0\" \"$@\"; } > '" +
                            tree.Path("rec.out") + "'");
  }
  void TearDown() override { ASSERT_EQ(chdir(savedCwd.c_str()), 0); }

  // The lines rec.sh wrote: directory, environment probe, then [argv...].
  std::vector<std::string> Recorded() { return Lines(tree.Read("rec.out")); }

  std::string savedCwd;
  DosTree tree;
  HostDrives drives;
};

TEST_F(RunHostProgramTest, ChildGetsWordsDirectoryAndEnvironment) {
  tree.File("Weapons.qc", "");
  tree.File("Sub/Items.QC", "");
  setenv("ZORVANE_PROBE", "inherited", 1);
  // The tail is cut at 126 characters: 120, one blank and the 5 of "abcde"; the rest of the second
  // word is lost.
  std::string tail120(120, 'x');
  struct {
    std::string tail;
    std::vector<std::string> args;
  } cases[] = {
      {"", {}},
      {" -game  \"my mod\"\tlast", {"-game", "my mod", "last"}},
      {tail120 + " abcdefghij", {tail120, "abcde"}},
      {"weapons.qc NEW.QC sub\\items.qc", {"Weapons.qc", "NEW.QC", "Sub/Items.QC"}},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(RunHostProgram(drives, "REC.SH", c.tail), kDosOk) << c.tail;
    std::vector<std::string> expected = {tree.Root(), "inherited", "[" + tree.Path("rec.sh") + "]"};
    for (const std::string& arg : c.args) expected.push_back("[" + arg + "]");
    EXPECT_EQ(Recorded(), expected) << c.tail;
  }
  unsetenv("ZORVANE_PROBE");
}

// Each word means on the host what it means on the drive; a path that lies
// on no drive starts nothing.
TEST_F(RunHostProgramTest, TailWordsStayOnTheirDrive) {
  DosTree outside;
  outside.Dir("elsewhere");
  tree.Dir("tmp");
  tree.Dir("QUAKE/MyMod");
  tree.File("QUAKE/MyMod/-GAME", "");
  tree.File("QUAKE/MyMod/my mod.qc", "");
  ASSERT_EQ(symlink(outside.Path("elsewhere").c_str(), tree.Path("QUAKE/Out").c_str()), 0);
  // The current directory is now two levels below the root, so "..\..\x.qc" just reaches it and a
  // third ".." is refused. Rooted words, words with a drive and words that climb become absolute
  // host paths, so "/tmp/x.qc" means tmp in the tree, not the host's own. Other words stay
  // relative.
  ASSERT_EQ(drives.ChangeDir("QUAKE\\MYMOD"), kDosOk);
  std::string quake = tree.Path("QUAKE");
  struct {
    std::string word;
    std::string arg;  // empty: refused with 3, nothing run
  } cases[] = {
      {"\\tmp\\x.qc", tree.Path("tmp/x.qc")},
      {"/tmp/x.qc", tree.Path("tmp/x.qc")},
      {"C:\\TMP\\", tree.Path("tmp")},
      {"c:x.QC", quake + "/MyMod/x.QC"},
      {"..\\..\\x.qc", tree.Path("x.qc")},
      {"..\\..\\..\\x.qc", ""},
      {"..\\..\\..", ""},
      {"\\..", ""},
      {"\\nodir\\x.qc", ""},
      {"nodir/x.qc", ""},
      {"Z:\\x.qc", ""},
      {"Z:x.qc", ""},
      {"..", quake},
      {".\\x.qc", "./x.qc"},
      {"-game", "-game"},  // an option, though a file -GAME is here
      {"-..\\..\\x", "-..\\..\\x"},
      {"mymod~1.qc", "my mod.qc"},
  };
  for (const auto& c : cases) {
    // Without the old recording, a rec.out found afterwards proves that this run started the
    // script.
    unlink(tree.Path("rec.out").c_str());
    DosStatus status = RunHostProgram(drives, "\\REC.SH", c.word);
    if (c.arg.empty()) {
      EXPECT_EQ(status, kDosPathNotFound) << c.word;
      EXPECT_FALSE(tree.Exists("rec.out")) << c.word;
      continue;
    }
    ASSERT_EQ(status, kDosOk) << c.word;
    std::vector<std::string> lines = Recorded();
    // Directory, probe and program name come first, so a single word is the fourth line.
    ASSERT_EQ(lines.size(), 4u) << c.word;
    EXPECT_EQ(lines[3], "[" + c.arg + "]") << c.word;
  }

  // Through a linked directory the host's ".." lies elsewhere; the DOS one
  // goes back up the drive.
  ASSERT_EQ(drives.ChangeDir("\\QUAKE\\OUT"), kDosOk);
  // The current directory is a link to a place outside the tree, where the host would resolve ".."
  // to the wrong parent. The word is therefore folded on the drive to C:\QUAKE\x.qc and passed as
  // an absolute path.
  ASSERT_EQ(RunHostProgram(drives, "\\REC.SH", "..\\mymod\\..\\x.qc sub\\"), kDosOk);
  std::vector<std::string> lines = Recorded();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[3], "[" + quake + "/x.qc]");
  EXPECT_EQ(lines[4], "[sub/]");
}

TEST_F(RunHostProgramTest, StatusOfTheStart) {
  tree.Dir("sub");
  tree.File("nox.sh", "#!/bin/sh\n");
  tree.File("plain.exe", "MZ not a host program\n");
  chmod(tree.Path("plain.exe").c_str(), 0755);
  std::string deep = "C:\\", deepHost;
  for (int i = 0; i < 27; ++i) {
    deep += "ABCDEFGH\\";
    deepHost += "abcdefgh/";
  }
  tree.Tool(deepHost + "runs12.sh", "true");
  tree.Tool(deepHost + "runs123.sh", "true");
  struct {
    std::string program;
    DosStatus status;
  } cases[] = {
      {"rec.sh", 0},       {"MISSING.EXE", 2}, {"NODIR\\X.EXE", 3}, {"Q:\\X.EXE", 15},
      {"NOX.SH", 5},       {"SUB", 5},         {"PLAIN.EXE", 11},   {deep + "RUNS12.SH", 0},
      {deep + "RUNS123.SH", 3},
  };
  ASSERT_EQ((deep + "RUNS12.SH").size(), 255u);
  for (const auto& c : cases) EXPECT_EQ(RunHostProgram(drives, c.program, ""), c.status) << c.program;
}

TEST_F(RunHostProgramTest, ChildStartsWithDefaultSignalsAndNoShellFiles) {
  // exec turns the shell into grep, which inherits its signal mask and ignored signals, so
  // /proc/self/status shows what the child was started with.
  tree.Tool("sig.sh", "ls -l /proc/$$/fd/ > fds.out; exec grep -E '^Sig(Blk|Ign)' /proc/self/status > sig.out");
  tree.File("open.txt", "x");
  HostFiles files(drives);
  TextFile file;
  ASSERT_EQ(files.OpenText(file, "OPEN.TXT", TextMode::kRead), kDosOk);

  // Ignored signals and the blocked mask survive both fork and exec, so the child has defaults
  // only if the start resets them.
  struct sigaction ignore = {}, oldInt, oldQuit;
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGINT, &ignore, &oldInt);
  sigaction(SIGQUIT, &ignore, &oldQuit);
  sigset_t term, oldMask;
  sigemptyset(&term);
  sigaddset(&term, SIGTERM);
  sigprocmask(SIG_BLOCK, &term, &oldMask);
  DosStatus status = RunHostProgram(drives, "SIG.SH", "");
  // The old settings return before the first check, so a failing one cannot leave them behind.
  sigprocmask(SIG_SETMASK, &oldMask, nullptr);
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGQUIT, &oldQuit, nullptr);
  ASSERT_EQ(status, kDosOk);

  std::vector<std::string> lines = Lines(tree.Read("sig.out"));
  ASSERT_EQ(lines.size(), 2u);
  // The kernel lists SigBlk before SigIgn, each a hex mask after a tab. Signal n is bit n-1, so
  // SIGTERM, 15, is 0x4000.
  unsigned long long blocked = std::stoull(lines[0].substr(lines[0].find('\t') + 1), nullptr, 16);
  unsigned long long ignored = std::stoull(lines[1].substr(lines[1].find('\t') + 1), nullptr, 16);
  auto bit = [](int sig) { return 1ull << (sig - 1); };
  EXPECT_EQ(blocked & bit(SIGTERM), 0u);
  EXPECT_EQ(ignored & (bit(SIGINT) | bit(SIGQUIT)), 0u);
  std::string fds = tree.Read("fds.out");
  EXPECT_NE(fds.find("fds.out"), std::string::npos) << fds;
  EXPECT_EQ(fds.find("open.txt"), std::string::npos) << fds;
  files.CloseText(file);
}

}  // namespace
