#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/dos_tree.h"
#include "support/patch_world.h"

using namespace patch_world;

namespace {

const std::string kPatchPrompt = "Please enter the QuakeC Game Patch (enter 'list' for a list of patches: ";

// The cast drops fractions, so 1599.9 ms counts as 1599 and misses a lower bound of 1600.
long Milliseconds(std::chrono::steady_clock::duration d) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
}

}  // namespace

TEST(StartUp, FullRunShowsBannerProgressLinesMenuAndFarewell) {
  DosTree tree;
  AddUsualWorld(tree);
  // Both QC files exist, so the scan does not wait for Enter and q goes straight to the menu.
  TalmexRun run = RunIn(tree, "home", "mypatch\rq\r");
  run.args = {"molp"};
  TalmexResult result = RunTalmex(run);

  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
  std::vector<std::string> screens = Screens(result.out);
  // Text before the first clear, start-up, menu and farewell make at least four; the index size()
  // - 2 below needs them.
  ASSERT_GE(screens.size(), 4u) << result.out;
  EXPECT_EQ(screens[0], "");
  EXPECT_EQ(Lines(screens[1]), (std::vector<std::string>{
                                   "Zorvane v0.8 Beta",
                                   "",
                                   "Starting up.....",
                                   "",
                                   kPatchPrompt + "mypatch",
                                   "",
                                   "Searching for .QC files....",
                                   "Reading: DEFS.QC",
                                   "Reading: WEAPONS.QC",
                                   "QC files read...",
                                   "",
                                   "QuakeC Compilier found...",
                                   "EDIT.COM found...",
                                   "All files checked...",
                                   "",
                                   "Launching menu....",
                               }));
  EXPECT_NE(screens[screens.size() - 2].find("Available .QC Files: "), std::string::npos) << result.out;
  EXPECT_EQ(screens.back(), kFarewell);
}

// Where the compiler and the editor are, and how the start-up ends.
TEST(StartUp, FindsTheToolsOrEndsWithTheirMessage) {
  const std::vector<std::string> found = {"QuakeC Compilier found...", "EDIT.COM found...", "All files checked...",
                                          "", "Launching menu...."};
  struct Case {
    const char* what;
    std::function<void(const DosTree&, TalmexRun&)> setup;
    std::vector<std::string> lines;  // after "QC files read..." and its blank line
    int exitCode;
  } cases[] = {
      {"both on PATH", [](const DosTree& t, TalmexRun&) { AddTools(t); }, found, 0},
      {"compiler in the patch directory",
       [](const DosTree& t, TalmexRun&) {
         // The two flags choose compiler and editor: here the tools directory gets the editor
         // only.
         AddTools(t, false, true);
         t.Tool("quake/mypatch/QCCDOS.EXE", "true");
       },
       found, 0},
      {"only QCC.EXE",
       [](const DosTree& t, TalmexRun&) {
         AddTools(t, false, true);
         t.Tool("tools/qcc.exe", "true");
       },
       found, 0},
      {"tools further along PATH",
       [](const DosTree& t, TalmexRun& r) {
         AddTools(t);
         t.Dir("empty");
         // The search must pass an empty directory and one outside the tree before it comes to the
         // tools.
         r.path = t.Path("empty") + ":/usr/bin:" + t.Path("tools");
       },
       found, 0},
      {"PATH without DOS directories: the root is tried",
       [](const DosTree& t, TalmexRun& r) {
         t.Tool("qccdos.exe", "true");
         t.Tool("edit.com", "true");
         // Both directories lie outside the tree, which leaves the search no DOS directory but the
         // root, where the tools were put.
         r.path = "/usr/bin:/bin";
       },
       found, 0},
      {"a directory of the compiler's name does not count",
       [](const DosTree& t, TalmexRun&) {
         AddTools(t, false, true);
         t.Dir("tools/qccdos.exe");
         t.Dir("tools/qcc.exe");
       },
       {"Please put QCCDOS.EXE into the same directory as the QC files."}, 1},
      {"no compiler",
       [](const DosTree& t, TalmexRun&) { AddTools(t, false, true); },
       {"Please put QCCDOS.EXE into the same directory as the QC files."}, 1},
      {"no editor",
       [](const DosTree& t, TalmexRun&) { AddTools(t, true, false); },
       {"QuakeC Compilier found...", "Make sure EDIT.COM is in one of the PATH directories."}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DosTree tree;
    AddQuake(tree);
    AddPatch(tree, "quake/mypatch", "defs.qc\r\n", {"defs.qc"});
    tree.File("home/TALMEX.INI", kUsualIni);
    TalmexRun run = RunIn(tree, "home", "mypatch\rq\r");
    run.args = {"MOLP"};
    c.setup(tree, run);
    TalmexResult result = RunTalmex(run);

    EXPECT_EQ(result.exitCode, c.exitCode) << result.out << result.err;
    std::vector<std::string> screens = Screens(result.out);
    ASSERT_GE(screens.size(), 2u);
    std::vector<std::string> lines = Lines(screens[1]);
    // The blank line after "QC files read..." comes first in the slice, before the lines of the
    // case.
    std::vector<std::string> expected = {""};
    expected.insert(expected.end(), c.lines.begin(), c.lines.end());
    // No line of the screen reads \x01, so the slice runs on to the last line and an extra line
    // would fail the comparison.
    EXPECT_EQ(LinesBetween(lines, "QC files read...", "\x01"), expected);
    // A missing tool ends the run on its message: no menu, no farewell.
    if (c.exitCode != 0) {
      EXPECT_EQ(screens.size(), 2u) << result.out;
    }
  }
}

// The compiler that the menu's C runs is the one the start-up recorded:
// QCCDOS.EXE anywhere before QCC.EXE, the patch directory before PATH. One
// whose path is longer than DOS starts a program by is passed over for a
// later one of its name, never cut, with a line that says so.
TEST(StartUp, RecordsTheCompilerItFound) {
  // C: + 8 times a backslash and eight letters + \QCCDOS.EXE makes 85; 79
  // with six of them and one of eleven.
  auto deepCompiler = [](const DosTree& t, TalmexRun& r, const std::string& last) {
    std::string deep = "deepdir1";
    for (char n = '2'; n <= '6'; n++) deep += std::string("/deepdir") + n;
    deep += "/" + last;
    t.Tool(deep + "/qccdos.exe", "echo deep-compiler >> \"" + t.Path("ran") + "\"");
    r.path = t.Path(deep) + ":" + r.path;
  };
  struct Case {
    const char* what;
    std::function<void(const DosTree&, TalmexRun&)> setup;
    const char* ran;
    bool refused = false;
  } cases[] = {
      {"patch directory before PATH",
       [](const DosTree& t, TalmexRun&) {
         t.Tool("quake/mypatch/qccdos.exe", "echo patch-compiler >> \"" + t.Path("ran") + "\"");
       },
       "patch-compiler\n"},
      {"QCCDOS.EXE on PATH before QCC.EXE in the patch directory",
       [](const DosTree& t, TalmexRun&) {
         t.Tool("quake/mypatch/qcc.exe", "echo patch-qcc >> \"" + t.Path("ran") + "\"");
       },
       "tools-compiler\n"},
      {"only QCC.EXE",
       [](const DosTree& t, TalmexRun&) {
         std::remove(t.Path("tools/qccdos.exe").c_str());
         t.Tool("tools/qcc.exe", "echo tools-qcc >> \"" + t.Path("ran") + "\"");
       },
       "tools-qcc\n"},
      {"a name of 79 characters is used",
       [&](const DosTree& t, TalmexRun& r) { deepCompiler(t, r, "deepdir7abc"); }, "deep-compiler\n"},
      {"a name longer than 79 characters is passed over",
       [&](const DosTree& t, TalmexRun& r) { deepCompiler(t, r, "deepdir7/deepdir8"); }, "tools-compiler\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DosTree tree;
    AddUsualWorld(tree);
    TalmexRun run = RunIn(tree, "home", "mypatch\rc\rq\r");
    run.args = {"molp"};
    c.setup(tree, run);
    TalmexResult result = RunTalmex(run);
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(tree.Read("ran"), c.ran) << result.out;
    bool refused = result.out.find("longer than the 79 characters of a program's path, not used.") != std::string::npos;
    EXPECT_EQ(refused, c.refused) << result.out;
  }
}

// A directory on PATH whose DOS path would pass 255 characters is left
// out, never cut into another, with one line however often PATH is read;
// the compiler in it is not the one used.
TEST(StartUp, APathDirectoryDosCannotNameWholeIsLeftOutWithALine) {
  DosTree tree;
  AddUsualWorld(tree);
  std::string deep = std::string(100, 'd') + "/" + std::string(100, 'e') + "/" + std::string(60, 'f');
  tree.Tool(deep + "/qccdos.exe", "echo deep-compiler >> \"" + tree.Path("ran") + "\"");
  TalmexRun run = RunIn(tree, "home", "mypatch\rc\rq\r");
  run.args = {"molp"};
  run.path = tree.Path(deep) + ":" + run.path;
  TalmexResult result = RunTalmex(run);
  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
  EXPECT_EQ(tree.Read("ran"), "tools-compiler\n") << result.out;
  const std::string& out = result.out;
  std::string line = ScreenRows("PATH: " + tree.Path(deep) + ": longer than the 255 characters of a DOS path, left out.");
  std::size_t first = out.find(line);
  EXPECT_NE(first, std::string::npos) << result.out;
  EXPECT_EQ(out.find(line, first + 1), std::string::npos) << result.out;
}

// A PATH of 250 characters leaves no room to join the patch directory
// behind it whole; cut, it would be C:\Q, and a QCCDOS.EXE there would be
// taken for the compiler. The patch directory is current and tried first
// anyway, so nothing is lost by leaving it off.
TEST(StartUp, APatchDirectoryIsNeverCutBehindALongPath) {
  DosTree tree;
  AddUsualWorld(tree);
  std::string wide(247, 'a');
  tree.Dir(wide);
  tree.Tool("q/QCCDOS.EXE", "echo cut-compiler >> \"" + tree.Path("ran") + "\"");
  TalmexRun run = RunIn(tree, "home", "mypatch\rc\rq\r");
  run.args = {"molp"};
  run.path = tree.Path(wide);
  TalmexResult result = RunTalmex(run);
  EXPECT_EQ(result.out.find("QuakeC Compilier found..."), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("Please put QCCDOS.EXE into the same directory as the QC files."), std::string::npos)
      << result.out;
  EXPECT_FALSE(tree.Exists("ran"));
}

// A compiler found in the patch directory is kept as its bare name, so after
// a change of patch it names the compiler of the new patch.
TEST(StartUp, ACompilerInThePatchDirectoryIsKeptAsItsBareName) {
  DosTree tree;
  AddUsualWorld(tree);
  // With no compiler on PATH the patch directories are the only places left to find one.
  std::remove(tree.Path("tools/qccdos.exe").c_str());
  tree.Tool("quake/mypatch/qccdos.exe", "echo mypatch >> \"" + tree.Path("ran") + "\"");
  AddPatch(tree, "quake/second", "other.qc\r\n", {"other.qc"});
  tree.Tool("quake/second/qccdos.exe", "echo second >> \"" + tree.Path("ran") + "\"");
  // Compile, change to the patch second with w, compile again, quit. A recorded full path would
  // run the first compiler twice and leave mypatch two times in ran.
  TalmexRun run = RunIn(tree, "home", "mypatch\rc\rw\rsecond\rc\rq\r");
  run.args = {"molp"};
  TalmexResult result = RunTalmex(run);
  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
  EXPECT_EQ(tree.Read("ran"), "mypatch\nsecond\n");
}

// Outside FastStart the start-up waits 200 + 200 + 500 + 200 ms, and the
// scan twice the QC file's size in 128-byte records (250 records: 500 ms).
TEST(StartUp, FastStartSkipsEveryPause) {
  struct Case {
    std::vector<std::string> args;
    bool fast;
  } cases[] = {
      {{"molp"}, true}, {{"MoLp"}, true}, {{"molpx"}, false}, {{"x", "molp"}, false}, {{}, false},
      // "--" ends the options and is no word; a lone "-" is one.
      {{"--", "molp"}, true}, {{"-", "molp"}, false},
  };
  for (const Case& c : cases) {
    std::string trace = "talmex";
    for (const std::string& arg : c.args) trace += " " + arg;
    SCOPED_TRACE(trace);
    DosTree tree;
    AddUsualWorld(tree);
    tree.File("quake/mypatch/weapons.qc", std::string(32000, ' '));
    TalmexRun run = RunIn(tree, "home", "mypatch\rq\r");
    run.args = c.args;
    auto start = std::chrono::steady_clock::now();
    TalmexResult result = RunTalmex(run);
    long elapsed = Milliseconds(std::chrono::steady_clock::now() - start);
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(Screens(result.out).back(), kFarewell);
    if (c.fast) {
      EXPECT_LT(elapsed, 500);
    } else {
      EXPECT_GE(elapsed, 1600);
    }
    if (c.args.empty()) {
      EXPECT_LT(elapsed, 2400) << "more pauses than the start-up and the scan make";
    }
  }
}

// After the menu the shell goes back to its home directory: the directory of
// TALMEX.EXE when the home lookup finds it there, else the starting one. A
// compiler that removes that directory makes the way back fail.
TEST(StartUp, GoesBackHomeAfterTheMenu) {
  struct Case {
    const char* what;
    const char* talmexExe;  // where a TALMEX.EXE lies, or nullptr
    const char* answers;
    // 3 is the code of runtime error 003, path not found; 0 means that the home directory was
    // still there.
    int exitCode;
  } cases[] = {
      {"started where TALMEX.EXE is", "home/TALMEX.EXE", "mypatch\r", 3},
      {"no TALMEX.EXE: the starting directory", nullptr, "mypatch\r", 3},
      {"listing first, no TALMEX.EXE: still the starting directory", nullptr, "list\rmypatch\r", 3},
      {"listing first, TALMEX.EXE in QUAKE: the Quake directory", "quake/talmex.exe", "list\rmypatch\r", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DosTree tree;
    AddUsualWorld(tree);
    if (c.talmexExe) tree.File(c.talmexExe, "");
    // Replaces the compiler of the usual world. It runs while the shell is in the patch directory,
    // so nothing is missed until the way back.
    tree.Tool("tools/qccdos.exe", "rm -rf \"" + tree.Path("home") + "\"");
    TalmexRun run = RunIn(tree, "home", std::string(c.answers) + "c\rq\r");
    run.args = {"molp"};
    TalmexResult result = RunTalmex(run);

    EXPECT_EQ(result.exitCode, c.exitCode) << result.out << result.err;
    // Proves that the compiler ran; had it not, exit code 0 would say nothing about the directory
    // chosen.
    EXPECT_FALSE(tree.Exists("home"));
    std::vector<std::string> lines = Lines(result.out);
    ASSERT_FALSE(lines.empty());
    if (c.exitCode == 0) {
      EXPECT_EQ(Screens(result.out).back(), kFarewell);
    } else {
      EXPECT_EQ(lines.back(), "Runtime error 003 at 0110:0002.");
    }
  }
}
