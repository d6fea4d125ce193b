// Faults injected into the world of a running shell: directories that go
// away while it waits, full file systems, odd TALMEX.INI files, children
// that crash or spoil their input. Each case states how the run ends and
// what is left on disk.
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/dos_tree.h"
#include "support/menu_world.h"
#include "support/shell_session.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPrompt = "Enter choice: ";

// A menu world whose patch has a PROGS.DAT, so that every pass shows the
// status line while the patch directory is there.
void AddWorldWithProgsDat(const DosTree& tree) {
  AddMenuWorld(tree);
  tree.File("quake/mymod/progs.dat", std::string(512, 'x'));
}

bool HasLine(const std::string& out, std::string_view line) {
  for (const auto& l : Lines(out)) {
    if (l == line) return true;
  }
  return false;
}

std::string LastLine(const std::string& out) {
  std::vector<std::string> lines = Lines(out);
  return lines.empty() ? std::string() : lines.back();
}

std::string Describe(const TalmexResult& r) {
  return "exit " + std::to_string(r.exitCode) + " signal " + std::to_string(r.signal) +
         (r.timedOut ? " (timed out)" : "") + "\n--- out ---\n" + r.out + "\n--- err ---\n" + r.err;
}

TEST(Faults, PatchDirectoryGoneWhileTheMenuWaits) {
  struct Case {
    const char* what;
    bool renamed;
    std::vector<std::string> listing;  // the patches "L" still finds
  };
  const Case cases[] = {
      {"renamed", true, {"MOVED"}},
      {"removed", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DosTree tree;
    AddWorldWithProgsDat(tree);
    ShellSession shell(MenuRun(tree, ""));
    ASSERT_TRUE(shell.WaitFor(kPrompt)) << shell.Out();
    ASSERT_NE(AfterLastClear(shell.Out()).find("PROGS.DAT ("), std::string::npos);
    if (c.renamed) {
      fs::rename(tree.Path("quake/mymod"), tree.Path("quake/moved"));
    } else {
      fs::remove_all(tree.Path("quake/mymod"));
    }

    // An empty choice draws the menu again: the names are the menu's own
    // copy, the search for PROGS.DAT now finds nothing.
    shell.Send("\r");
    ASSERT_TRUE(shell.WaitFor(kPrompt)) << shell.Out();
    EXPECT_EQ(Lines(AfterLastClear(shell.Out())),
              Join({"Available .QC Files: ", "      DEFS   WEAPONS", "", ""}, MenuTail("")));

    // "M" still starts the editor, in the directory the shell changed into.
    shell.Send("m\r");
    ASSERT_TRUE(shell.WaitFor(kPrompt)) << shell.Out();
    auto calls = Calls(tree, "edit.log");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].back(), "progs.src");
    if (c.renamed) {
      EXPECT_EQ(calls[0].front(), tree.Path("quake/moved"));
    }

    // "L" lists the Quake directory, then cannot change back.
    shell.Send("l\r");
    TalmexResult result = shell.Finish();
    EXPECT_EQ(result.exitCode, 3) << Describe(result);
    std::vector<std::string> tail = Join({"The following are valid QuakeC Patches:"}, c.listing);
    tail.push_back("Runtime error 003 at 0310:0001.");
    EXPECT_EQ(Tail(Lines(result.out), tail.size()), tail);
    // Only the editor in the removed directory may have complained.
    EXPECT_EQ(result.err.find("talmex"), std::string::npos) << result.err;
  }
}

TEST(Faults, QuakeDirectoryGoneBeforeTestOrList) {
  struct Case {
    const char* keys;
    const char* report;
  };
  const Case cases[] = {
      {"t\r", "Runtime error 003 at 0320:0005."},
      {"l\r", "Runtime error 003 at 0120:0101."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    DosTree tree;
    AddWorldWithProgsDat(tree);
    ShellSession shell(MenuRun(tree, ""));
    ASSERT_TRUE(shell.WaitFor(kPrompt)) << shell.Out();
    fs::rename(tree.Path("quake"), tree.Path("quake.old"));
    shell.Send(c.keys);
    TalmexResult result = shell.Finish();
    EXPECT_EQ(result.exitCode, 3) << Describe(result);
    EXPECT_EQ(LastLine(result.out), c.report);
    EXPECT_FALSE(tree.Exists("quake.log")) << "the game was started";
    EXPECT_TRUE(tree.Exists("quake.old/mymod/progs.src"));
  }
}

TEST(Faults, ProgsSrcRemovedBeforeNew) {
  DosTree tree;
  AddMenuWorld(tree);
  ShellSession shell(MenuRun(tree, ""));
  ASSERT_TRUE(shell.WaitFor(kPrompt)) << shell.Out();
  fs::remove(tree.Path("quake/mymod/progs.src"));
  shell.Send("n\rextra\r");
  TalmexResult result = shell.Finish();
  EXPECT_EQ(result.exitCode, 2) << Describe(result);
  EXPECT_EQ(LastLine(result.out), "Runtime error 002 at 0320:0001.");
  // The editor ran first; the append creates nothing.
  auto calls = Calls(tree, "edit.log");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].back(), "extra.QC");
  EXPECT_FALSE(tree.Exists("quake/mymod/progs.src"));
}

// PROGS.SRC that is no ordinary file when "N" appends to it, put there
// before "N" or by the editor during it: the append is refused at once (a
// link to /dev/zero would otherwise give a rescan without end), and what
// stands under the name is left alone.
TEST(Faults, ProgsSrcThatIsNoOrdinaryFileAtNew) {
  struct Case {
    const char* what;
    bool byTheEditor;
    std::string swap;  // shell commands run in the patch directory
    fs::file_type left;
  } cases[] = {
      {"a FIFO before N", false, "rm progs.src && mkfifo progs.src", fs::file_type::fifo},
      {"a link to /dev/zero before N", false, "rm progs.src && ln -s /dev/zero progs.src", fs::file_type::character},
      {"a link to /dev/zero made by the editor", true, "rm progs.src && ln -s /dev/zero progs.src",
       fs::file_type::character},
      {"a FIFO made by the editor", true, "rm progs.src && mkfifo progs.src", fs::file_type::fifo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DosTree tree;
    AddMenuWorld(tree);
    if (c.byTheEditor) tree.Tool("tools/EDIT.COM", "cd \"" + tree.Path("quake/mymod") + "\" && " + c.swap);
    ShellSession shell(MenuRun(tree, ""));
    ASSERT_TRUE(shell.WaitFor(kPrompt)) << shell.Out();
    if (!c.byTheEditor) {
      ASSERT_EQ(std::system(("cd \"" + tree.Path("quake/mymod") + "\" && " + c.swap).c_str()), 0);
    }
    shell.Send("n\rextra\r");
    TalmexResult result = shell.Finish(10000);
    EXPECT_FALSE(result.timedOut) << Describe(result);
    EXPECT_EQ(result.exitCode, 5) << Describe(result);
    EXPECT_EQ(LastLine(result.out), "Runtime error 005 at 0320:0001.");
    EXPECT_EQ(fs::status(tree.Path("quake/mymod/progs.src")).type(), c.left);
  }
}

TEST(Faults, QcFileThatIsADirectory) {
  struct Case {
    const char* what;
    bool atStartUp;
  };
  for (const Case& c : {Case{"at start-up", true}, Case{"at the rescan after W", false}}) {
    SCOPED_TRACE(c.what);
    DosTree tree;
    AddMenuWorld(tree);
    auto replace = [&] {
      fs::remove(tree.Path("quake/mymod/weapons.qc"));
      tree.Dir("quake/mymod/weapons.qc");
    };
    if (c.atStartUp) replace();
    ShellSession shell(MenuRun(tree, ""));
    if (!c.atStartUp) {
      ASSERT_TRUE(shell.WaitFor(kPrompt)) << shell.Out();
      replace();
      shell.Send("w\rmymod\r");
    }
    ASSERT_TRUE(shell.WaitFor("Press <ENTER> to continue.")) << shell.Out();
    std::vector<std::string> lines = Lines(shell.Out());
    EXPECT_EQ(Tail(lines, 5),
              (std::vector<std::string>{"Searching for .QC files....", "Reading: DEFS.QC", "QC File WEAPONS.QC not found.",
                                        "FOUND 1 ERROR(S).", "Press <ENTER> to continue."}));
    shell.Send("\r");
    ASSERT_TRUE(shell.WaitFor(kPrompt)) << shell.Out();
    EXPECT_EQ(Lines(AfterLastClear(shell.Out()))[1], "      DEFS");
    shell.Send("q\r");
    TalmexResult result = shell.Finish();
    EXPECT_EQ(result.exitCode, 0) << Describe(result);
    EXPECT_TRUE(fs::is_directory(tree.Path("quake/mymod/weapons.qc")));
  }
}

// TALMEX.INI in the shell's own directory HOME, which holds no QUAKE.EXE.
TEST(Faults, TalmexIniThatIsOdd) {
  const std::string megabyte(1 << 20, 'A');
  const std::string usual = "C:\\QUAKE\r\nC:\\QUAKE\\MYMOD\r\n";
  enum Kind { kFile, kDirectory, kFifo };
  struct Case {
    const char* what;
    std::string ini;  // for a file
    Kind kind;
    std::string keys;
    int exitCode;
    std::string lastLine;
    std::string iniAfter;  // as left on disk
    bool tooLong = false;  // line 1 refused whole, the Quake directory asked for
  };
  const Case cases[] = {
      // Counts as absent: the shell asks for QUAKE.EXE; the rewrite then
      // cannot open a directory.
      {"a directory", "", kDirectory, "c:\\quake\rmymod\r", 5, "Runtime error 005 at 0120:0004.", ""},
      // Absent as well; the rewrite is refused, as for any file that is no
      // ordinary one, and does not wait for a reader.
      {"a FIFO", "", kFifo, "c:\\quake\rmymod\r", 5, "Runtime error 005 at 0120:0004.", ""},
      // Empty QuakeDir: the answer is taken from the root of the drive.
      {"empty", "", kFile, "quake\\mymod\rq\r", 0, std::string(kFarewellEnd.substr(0, kFarewellEnd.size() - 2)),
       "\r\n\\QUAKE\\MYMOD\r\n"},
      {"line 1 ended by 0x1A, binary behind it", std::string("C:\\QUAKE\x1a\x00\xff\x80\x1a\r\n", 15), kFile,
       "mymod\rq\r", 0, std::string(kFarewellEnd.substr(0, kFarewellEnd.size() - 2)), usual},
      {"line 1 ended by a lone LF", "C:\\QUAKE\n\x01\x02\x03", kFile, "mymod\rq\r", 0,
       std::string(kFarewellEnd.substr(0, kFarewellEnd.size() - 2)), usual},
      // A NUL is an ordinary character: no answer verifies, a listing
      // cannot change into that directory.
      {"a NUL in line 1", std::string("C:\\QUAKE\x00\x01\r\n", 12), kFile, "mymod\rlist\r", 3,
       "Runtime error 003 at 0120:0101.", std::string("C:\\QUAKE\x00\x01\r\n", 12)},
      // Never cut into another directory's name, without a line end too:
      // refused, and the Quake directory asked for as without the file.
      {"one line of a megabyte", "C:\\QUAKE\\" + megabyte + "\r\n", kFile, "c:\\quake\rmymod\rq\r", 0,
       std::string(kFarewellEnd.substr(0, kFarewellEnd.size() - 2)), usual, true},
      {"a megabyte without a line end", megabyte, kFile, "c:\\quake\rmymod\rq\r", 0,
       std::string(kFarewellEnd.substr(0, kFarewellEnd.size() - 2)), usual, true},
      {"line 1 of 256 characters", "C:\\" + std::string(253, 'Q') + "\r\n", kFile, "c:\\quake\rmymod\rq\r", 0,
       std::string(kFarewellEnd.substr(0, kFarewellEnd.size() - 2)), usual, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DosTree tree;
    AddMenuWorld(tree);
    if (c.kind == kDirectory) {
      tree.Dir("home/TALMEX.INI");
    } else if (c.kind == kFifo) {
      tree.Dir("home");
      ASSERT_EQ(mkfifo(tree.Path("home/TALMEX.INI").c_str(), 0644), 0);
    } else {
      tree.File("home/TALMEX.INI", c.ini);
    }
    TalmexRun run = MenuRun(tree, c.keys, "");
    run.input = c.keys;
    run.cwd = tree.Path("home");
    run.timeoutSeconds = 20;
    auto start = std::chrono::steady_clock::now();
    TalmexResult result = RunTalmex(run);
    auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(result.exitCode, c.exitCode) << Describe(result);
    EXPECT_EQ(LastLine(result.out), c.lastLine);
    EXPECT_LT(seconds, 10.0);
    if (c.kind != kFile) {
      EXPECT_TRUE(HasLine(result.out, "QUAKE.EXE not found...")) << result.out;
      EXPECT_EQ(fs::status(tree.Path("home/TALMEX.INI")).type(),
                c.kind == kDirectory ? fs::file_type::directory : fs::file_type::fifo);
    } else {
      EXPECT_EQ(HasLine(result.out, "QUAKE.EXE not found..."), c.tooLong) << result.out;
      EXPECT_EQ(HasLine(result.out, "TALMEX.INI, line 1: longer than the 255 characters of a DOS path."), c.tooLong)
          << result.out;
      EXPECT_TRUE(tree.Read("home/TALMEX.INI") == c.iniAfter) << "TALMEX.INI left with "
                                                               << tree.Read("home/TALMEX.INI").size() << " bytes";
    }
  }
}

// A small tmpfs over the Quake directory, filled to the last block; the
// tools stay outside it. Needs the right to mount.
class FullQuakeDirectory {
 public:
  explicit FullQuakeDirectory(const DosTree& tree) : dir_(tree.Path("quake")) {
    fs::create_directories(dir_);
    if (mount("tmpfs", dir_.c_str(), "tmpfs", 0, "size=256k") != 0) {
      why_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
      return;
    }
    mounted_ = true;
  }
  ~FullQuakeDirectory() {
    if (mounted_) umount2(dir_.c_str(), MNT_DETACH);
  }
  bool Mounted() const { return mounted_; }
  const std::string& Why() const { return why_; }

  // Writes blocks until the file system refuses the next one.
  void Fill() const {
    std::ofstream filler(dir_ + "/filler.bin", std::ios::binary);
    const std::string block(4096, 'f');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
    }
  }

 private:
  std::string dir_;
  std::string why_;
  bool mounted_ = false;
};

// PROGS.SRC of exactly `size` bytes: the usual lines, then a comment line
// that pads it.
std::string ProgsSrcOfSize(std::size_t size) {
  std::string text = "progs.dat\r\ndefs.qc\r\nweapons.qc\r\n";
  text += "//" + std::string(size - text.size() - 4, '-') + "\r\n";
  return text;
}

TEST(Faults, FullFileSystem) {
  const std::size_t block = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  struct Case {
    const char* what;
    std::string progsSrc;   // empty: the usual one
    std::string ini;        // TALMEX.INI in QUAKE before the run; empty: none
    std::string keys;       // after the patch answer
    int exitCode;
    std::string lastLine;
    std::string progsSrcAfter;  // empty: unchanged
    std::string iniAfter;
  };
  const std::string full = ProgsSrcOfSize(block);
  const std::string almost = ProgsSrcOfSize(block - 3);
  const std::string usualIni = "C:\\QUAKE\r\nC:\\QUAKE\\MYMOD\r\n";
  const Case cases[] = {
      // The new line needs a block of its own: nothing of it is written.
      // The line is put on disk when PROGS.SRC is closed.
      {"N appends to a PROGS.SRC that fills its last block", full, usualIni, "n\rnewfile\r", 101,
       "Runtime error 101 at 0320:0004.", full, usualIni},
      // Three bytes of it would fit: none of them is left behind.
      {"N appends to a PROGS.SRC with three bytes left in its block", almost, usualIni, "n\rnewfile\r", 101,
       "Runtime error 101 at 0320:0004.", almost, usualIni},
      // Created, then the first write fails: an empty TALMEX.INI is left.
      {"TALMEX.INI created on a full disk", "", "", "", 101, "Runtime error 101 at 0120:0005.", "", ""},
      // The truncation frees the old text's block, and the new text fits.
      {"TALMEX.INI rewritten on a full disk", "", "C:\\QUAKE\r\nC:\\QUAKE\\OLD\r\n", "q\r", 0,
       std::string(kFarewellEnd.substr(0, kFarewellEnd.size() - 2)), "", usualIni},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DosTree tree;
    FullQuakeDirectory quake(tree);
    if (!quake.Mounted()) GTEST_SKIP() << quake.Why();
    AddMenuWorld(tree);
    if (!c.progsSrc.empty()) tree.File("quake/mymod/progs.src", c.progsSrc);
    const std::string progsSrcBefore = tree.Read("quake/mymod/progs.src");
    if (!c.ini.empty()) tree.File("quake/TALMEX.INI", c.ini);
    quake.Fill();

    TalmexResult result = RunTalmex(MenuRun(tree, c.keys));
    EXPECT_EQ(result.exitCode, c.exitCode) << Describe(result);
    EXPECT_EQ(LastLine(result.out), c.lastLine);
    EXPECT_EQ(tree.Read("quake/mymod/progs.src"), c.progsSrcAfter.empty() ? progsSrcBefore : c.progsSrcAfter);
    EXPECT_TRUE(tree.Exists("quake/TALMEX.INI"));
    EXPECT_EQ(tree.Read("quake/TALMEX.INI"), c.iniAfter);
  }
}

// The same writes against a file-size limit (ulimit -f): they fail as on a
// full disk instead of ending the shell with SIGXFSZ. An append that does
// not fit whole leaves PROGS.SRC byte for byte as it was.
TEST(Faults, FileSizeLimit) {
  struct Case {
    const char* what;
    bool withIni;
    std::string progsSrc;  // empty: the usual one
    long long room;        // bytes allowed beyond PROGS.SRC's size
    std::string keys;
    int exitCode;
    std::string lastLine;
    std::string iniAfter;
  };
  const std::string usualIni = "C:\\QUAKE\r\nC:\\QUAKE\\MYMOD\r\n";
  const std::string noLineEnd = "progs.dat\ndefs.qc\nweapons.qc";
  const std::string marked = "progs.dat\r\ndefs.qc\r\nweapons.qc\r\n\x1a\x1a\x1a";
  const std::string inList = "progs.dat\n#includelist\ndefs.qc\nweapons.qc\n#endlist\n// the end\n";
  const Case cases[] = {
      // Truncated, then the first write fails: TALMEX.INI is left empty.
      {"TALMEX.INI rewritten", true, "", 0, "", 101, "Runtime error 101 at 0120:0005.", ""},
      // PROGS.SRC is already at the limit: nothing is appended.
      {"N appends to PROGS.SRC", false, "", 0, "n\rnewfile\r", 101, "Runtime error 101 at 0320:0004.", ""},
      // The line end the last line lacks and part of the name would fit.
      {"N appends halfway to a PROGS.SRC without a last line end", false, noLineEnd, 4, "n\rnewfile\r", 101,
       "Runtime error 101 at 0320:0004.", ""},
      // The name goes where the marks were, and only part of it fits.
      {"N appends halfway over end marks", false, marked, 2, "n\rnewfile\r", 101, "Runtime error 101 at 0320:0004.",
       ""},
      // In front of #endlist: the name and the moved rest would not fit.
      {"N inserts halfway into an #includelist block", false, inList, 6, "n\rnewfile\r", 101,
       "Runtime error 101 at 0320:0004.", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DosTree tree;
    AddMenuWorld(tree);
    if (!c.progsSrc.empty()) tree.File("quake/mymod/progs.src", c.progsSrc);
    if (c.withIni) tree.File("quake/TALMEX.INI", "C:\\QUAKE\r\nC:\\QUAKE\\OLD\r\n");
    const std::string progsSrcBefore = tree.Read("quake/mymod/progs.src");
    // Without TALMEX.INI the first one is still created, within the limit.
    long long limit = c.withIni ? 0 : static_cast<long long>(progsSrcBefore.size()) + c.room;
    if (!c.withIni) tree.File("quake/TALMEX.INI", std::string(usualIni));
    ShellSession shell(MenuRun(tree, c.keys), limit);
    TalmexResult result = shell.Finish();
    EXPECT_EQ(result.signal, 0) << Describe(result);
    EXPECT_EQ(result.exitCode, c.exitCode) << Describe(result);
    EXPECT_EQ(LastLine(result.out), c.lastLine);
    EXPECT_EQ(tree.Read("quake/mymod/progs.src"), progsSrcBefore);
    if (c.withIni) {
      EXPECT_EQ(tree.Read("quake/TALMEX.INI"), c.iniAfter);
    }
  }
}

// Ctrl-C is the way out of every prompt, the Quake-directory question that
// repeats for ever where there is no QUAKE.EXE included: the end with 255,
// one line on stderr, and nothing written on the way out.
TEST(Faults, CtrlCAtEveryPromptEndsTheShell) {
  struct Case {
    const char* what;
    std::string cwd;
    std::string input;
    std::string lastLine;
    bool iniWritten;
  } cases[] = {
      {"the Quake-directory question", "home", "\x03", "Please enter the full path to QUAKE.EXE: ", false},
      {"the question asked again", "home", "nowhere\rab\x03", "Please enter the full path to QUAKE.EXE: ab", false},
      {"the patch question", "quake", "\x03",
       "Please enter the QuakeC Game Patch (enter 'list' for a list of patches: ", false},
      {"the menu", "quake", "mymod\rq\x03", "Enter choice: q", true},
      {"the new name", "quake", "mymod\rn\rextra\x03", "New name (do not add .QC): extra", true},
      {"the name to edit", "quake", "mymod\re\rdefs\x03", "Please enter QC file you wish to edit: defs", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DosTree tree;
    AddMenuWorld(tree);
    tree.Dir("home");
    const std::string progsSrc = tree.Read("quake/mymod/progs.src");
    TalmexRun run = MenuRun(tree, "", "");
    run.cwd = tree.Path(c.cwd);
    run.input = c.input;
    TalmexResult result = RunTalmex(run);
    EXPECT_EQ(result.exitCode, 255) << Describe(result);
    EXPECT_EQ(result.err, "talmex: interrupted\n");
    EXPECT_TRUE(result.out.ends_with("\r\n")) << Describe(result);
    EXPECT_EQ(LastLine(result.out), c.lastLine);
    EXPECT_EQ(tree.Exists("quake/TALMEX.INI"), c.iniWritten);
    EXPECT_FALSE(tree.Exists("home/TALMEX.INI"));
    EXPECT_EQ(tree.Read("quake/mymod/progs.src"), progsSrc);
    EXPECT_FALSE(tree.Exists("edit.log"));
  }
}

// The signals this test ignores, as /proc shows them: inherited from
// whatever started it (make starts its children with 32 and 33 ignored).
std::uint64_t IgnoredSignals() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("SigIgn:", 0) == 0) return std::stoull(line.substr(7), nullptr, 16);
  }
  ADD_FAILURE() << "no SigIgn line in /proc/self/status";
  return 0;
}

// What the shell ignores for itself (a closed output, the file-size limit)
// is not passed on: a child starts ignoring only what the shell was started
// ignoring, which is what this test ignores but SIGPIPE (the session puts
// that back to default for the shell).
TEST(Faults, ChildIgnoresOnlyWhatTheShellInherited) {
  char expected[32];
  std::snprintf(expected, sizeof expected, "%016llx\n",
                static_cast<unsigned long long>(IgnoredSignals() & ~(std::uint64_t{1} << (SIGPIPE - 1))));
  DosTree tree;
  AddMenuWorld(tree);
  tree.Tool("tools/EDIT.COM", "sed -n 's/^SigIgn:[[:space:]]*//p' /proc/$$/status > \"" + tree.Path("sigign") + "\"");
  TalmexResult result = RunTalmex(MenuRun(tree, "m\rq\r"));
  EXPECT_EQ(result.exitCode, 0) << Describe(result);
  EXPECT_EQ(tree.Read("sigign"), expected);
}

// Children that end badly or leave their input spoiled: the next screen is
// the menu as before, and the shell goes on taking keys.
TEST(Faults, ChildThatEndsBadly) {
  struct Case {
    const char* what;
    std::string body;  // after the recorder line
  };
  const Case cases[] = {
      {"crashes", "kill -SEGV $$"},
      {"is killed", "kill -KILL $$"},
      {"closes its standard input and output", "exec 0<&- 1>&- 2>&-; exit 3"},
      {"leaves its standard input non-blocking",
       "perl -MFcntl -e 'fcntl(STDIN, F_SETFL, fcntl(STDIN, F_GETFL, 0) | O_NONBLOCK) or die'"},
      {"writes without a line end", "printf 'half a line'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DosTree tree;
    AddWorldWithProgsDat(tree);
    tree.Tool("tools/EDIT.COM", RecorderBody(tree, "edit.log") + "\n" + c.body);
    ShellSession shell(MenuRun(tree, ""));
    ASSERT_TRUE(shell.WaitFor(kPrompt)) << shell.Out();
    std::string first = AfterLastClear(shell.Out());
    shell.Send("m\r");
    ASSERT_TRUE(shell.WaitFor(kPrompt)) << shell.Out();
    EXPECT_EQ(Calls(tree, "edit.log").size(), 1u);
    EXPECT_EQ(AfterLastClear(shell.Out()), first);
    shell.Send("q\r");
    TalmexResult result = shell.Finish();
    EXPECT_EQ(result.exitCode, 0) << Describe(result);
    EXPECT_TRUE(result.out.ends_with(kFarewellEnd)) << result.out;
  }
}

// A console that goes away while the shell writes: a failed write ends it
// with 101, no hang and no signal.
TEST(Faults, ConsoleOutputClosed) {
  DosTree tree;
  AddMenuWorld(tree);
  ShellSession shell(MenuRun(tree, ""));
  ASSERT_TRUE(shell.WaitFor(kPrompt)) << shell.Out();
  shell.CloseOutput();
  shell.Send("\r");
  TalmexResult result = shell.Finish();
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.exitCode, 101);
  EXPECT_EQ(result.err, "talmex: console write failed\n");
}

// The terminal goes away (its master side closed) at a prompt, in the
// pause after a confirmed compile, and while a child runs: the shell ends
// by the hangup signal or, should it read first, by the end of its input.
// The built talmex on a pseudo-terminal of its own, in FastStart, started
// in the menu world's Quake directory.
class OnTerminal {
 public:
  explicit OnTerminal(const DosTree& tree) {
    TalmexRun run = MenuRun(tree, "");
    std::vector<std::string> env = {"LANG=C", "HOME=/tmp", "TERM=xterm", "PATH=" + run.path,
                                    "TALMEX_DRIVES=" + run.drives};
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string binary = TALMEX_BINARY, molp = "molp";
    char* argv[] = {binary.data(), molp.data(), nullptr};
    pid_ = forkpty(&master_, nullptr, nullptr, nullptr);
    if (pid_ == 0) {
      if (chdir(run.cwd.c_str()) != 0) _exit(120);
      execve(argv[0], argv, envp.data());
      _exit(121);
    }
  }
  ~OnTerminal() {
    CloseMaster();
    if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  bool Started() const { return pid_ > 0 && master_ >= 0; }
  const std::string& Out() const { return out_; }
  void Type(std::string_view keys) { EXPECT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size())); }
  void CloseMaster() {
    if (master_ >= 0) close(master_);
    master_ = -1;
  }

  // Reads the screen until it holds the text, from where the last read began.
  bool ReadUntil(std::string_view text, int seconds = 20) {
    std::size_t from = out_.size();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (out_.find(text, from) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 50) <= 0) continue;
      char buffer[4096];
      ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      out_.append(buffer, static_cast<std::size_t>(n));
    }
    return out_.find(text, from) != std::string::npos;
  }

  // The wait status once the shell has ended, -1 when it did not in time.
  int Ended(int seconds = 10) {
    int status = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() >= deadline) return -1;
      if (master_ >= 0) ReadUntil("\x01never", 0);  // keep the terminal drained
      usleep(10000);
    }
    pid_ = -1;
    return status;
  }

 private:
  int master_ = -1;
  pid_t pid_ = -1;
  std::string out_;
};

TEST(Faults, TerminalHangsUp) {
  struct Case {
    const char* what;
    std::string keys;   // after the patch answer
    std::string until;  // shown when the terminal goes
  };
  const Case cases[] = {
      {"at a prompt", "", "Enter choice: "},
      {"in the pause after a compile", "c\ry\r", "QuakeC Compilier finished..."},
      {"while a child runs", "m\r", "editor runs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DosTree tree;
    AddWorldWithProgsDat(tree);
    tree.Tool("tools/EDIT.COM", "echo editor runs; sleep 20");
    OnTerminal shell(tree);
    ASSERT_TRUE(shell.Started());
    EXPECT_TRUE(shell.ReadUntil("patches: ")) << shell.Out();
    shell.Type("mymod\r" + c.keys);
    EXPECT_TRUE(shell.ReadUntil(c.until)) << shell.Out();
    shell.CloseMaster();
    int status = shell.Ended();
    if (status == -1) {
      ADD_FAILURE() << "the shell did not end after the hangup";
      continue;
    }
    bool hungUp = WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP;
    bool inputEnded = WIFEXITED(status) && WEXITSTATUS(status) == 255;
    EXPECT_TRUE(hungUp || inputEnded) << "status " << status;
  }
}

// A child may leave the terminal's open file non-blocking, which the shell
// shares; a screen more than the terminal holds must then still come out
// whole, the shell waiting while the terminal is full.
TEST(Faults, FullScreenOnATerminalAChildLeftNonBlocking) {
  if (system("command -v perl >/dev/null") != 0) GTEST_SKIP() << "perl is not installed";
  constexpr int kMissing = 6000;  // about 170 KB of screen
  DosTree tree;
  AddMenuWorld(tree);
  std::string names;
  for (int n = 0; n < kMissing; n++) names += "missing" + std::to_string(n) + ".qc\r\n";
  tree.File("names.txt", names);
  tree.Tool("tools/EDIT.COM", "perl -MFcntl -e 'fcntl(STDOUT, F_SETFL, fcntl(STDOUT, F_GETFL, 0) | O_NONBLOCK) or die' &&"
                              " cat \"" + tree.Path("names.txt") + "\" >> progs.src");
  OnTerminal shell(tree);
  ASSERT_TRUE(shell.Started());
  ASSERT_TRUE(shell.ReadUntil("patches: ")) << shell.Out();
  shell.Type("mymod\r");
  ASSERT_TRUE(shell.ReadUntil("Enter choice: ")) << shell.Out();
  shell.Type("n\rextra\r");
  // Not read for a while: the terminal fills up behind the shell.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  ASSERT_TRUE(shell.ReadUntil("Press <ENTER> to continue.", 60)) << shell.Out().substr(shell.Out().size() - 300);
  // The terminal puts a CR of its own in front of every line end.
  std::string screen = shell.Out();
  std::erase(screen, '\r');
  std::size_t notFound = 0;
  for (const auto& line : Lines(screen)) notFound += line.ends_with(".QC not found.");
  EXPECT_EQ(notFound, static_cast<std::size_t>(kMissing) + 1);  // and EXTRA.QC
  EXPECT_NE(screen.find("\nFOUND " + std::to_string(kMissing + 1) + " ERROR(S).\n"), std::string::npos);
  shell.Type("\rq\r");
  EXPECT_TRUE(shell.ReadUntil("you might think this needs or bug reports.")) << shell.Out().substr(shell.Out().size() - 300);
  int status = shell.Ended();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

}  // namespace
