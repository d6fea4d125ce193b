#include <sys/stat.h>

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
const std::string kQuakePrompt = "Please enter the full path to QUAKE.EXE: ";
const std::string kHeading = "The following are valid QuakeC Patches:";

// The dialogue: what the start-up screen shows between "Starting up....."
// and the first line of the scan (or the end of the output).
std::vector<std::string> Dialogue(const TalmexResult& result) {
  return LinesBetween(Lines(result.out), "Starting up.....", "Searching for .QC files....");
}

// Runs that settle the patch end right after the scan: no compiler is on PATH.
TalmexRun RunWithoutCompiler(const DosTree& tree, std::string_view cwd, std::string input) {
  AddTools(tree, false, true);
  TalmexRun run = RunIn(tree, cwd, std::move(input));
  run.args = {"molp"};
  return run;
}

}  // namespace

TEST(PatchSelection, StartedInTheQuakeDirectoryAsksOnlyForThePatch) {
  DosTree tree;
  AddQuake(tree);
  AddPatch(tree, "quake/mypatch", "defs.qc\r\n", {"defs.qc"});
  TalmexResult result = RunTalmex(RunWithoutCompiler(tree, "quake", "mypatch\r"));

  EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
  EXPECT_EQ(Dialogue(result), (std::vector<std::string>{"", "PROGS.SRC not found...", kPatchPrompt + "mypatch", ""}));
  EXPECT_EQ(tree.Read("quake/TALMEX.INI"), "C:\\QUAKE\r\nC:\\QUAKE\\MYPATCH\r\n");
}

// The answer names the directory of QUAKE.EXE, not the file; an empty answer
// only starts the question again.
TEST(PatchSelection, StartedInAPatchDirectoryAsksOnlyForTheQuakeDirectory) {
  DosTree tree;
  AddQuake(tree);
  AddPatch(tree, "quake/mypatch", "defs.qc\r\n", {"defs.qc"});
  TalmexResult result =
      RunTalmex(RunWithoutCompiler(tree, "quake/mypatch", "\rc:\\quake\\quake.exe\rc:\\quake\r"));

  EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
  EXPECT_EQ(Dialogue(result), (std::vector<std::string>{
                                  "",
                                  "QUAKE.EXE not found...",
                                  kQuakePrompt,
                                  "QUAKE.EXE not found...",
                                  kQuakePrompt + "c:\\quake\\quake.exe",
                                  "",
                                  "QUAKE.EXE not found...",
                                  kQuakePrompt + "c:\\quake",
                                  "",
                              }));
  EXPECT_EQ(tree.Read("quake/mypatch/TALMEX.INI"), "C:\\QUAKE\r\nC:\\QUAKE\\MYPATCH\r\n");
  EXPECT_NE(result.out.find("Reading: DEFS.QC"), std::string::npos);
}

TEST(PatchSelection, WithTalmexIniThePatchIsAskedEvenBesideAProgsSrc) {
  DosTree tree;
  AddQuake(tree);
  AddPatch(tree, "quake/mypatch", "defs.qc\r\n", {"defs.qc"});
  AddPatch(tree, "home", "home.qc\r\n", {"home.qc"});
  tree.File("home/quake.exe", "");
  tree.File("home/TALMEX.INI", kUsualIni);
  TalmexResult result = RunTalmex(RunWithoutCompiler(tree, "home", "mypatch\r"));

  EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
  EXPECT_EQ(Dialogue(result), (std::vector<std::string>{"", kPatchPrompt + "mypatch", ""}));
  EXPECT_NE(result.out.find("Reading: DEFS.QC"), std::string::npos);
}

// foo is no patch; list lists; mypatch is taken. The listing leaves the Quake
// directory current, so TALMEX.INI is written there.
TEST(PatchSelection, TypicalSelectionWithListing) {
  DosTree tree;
  AddQuake(tree);
  AddPatch(tree, "quake/mypatch", "defs.qc\r\n", {"defs.qc"});
  AddPatch(tree, "quake/second", "other.qc\r\n", {"other.qc"});
  tree.File("quake/id1/progs.src", "");     // the game's own directory is never listed
  tree.File("quake/maps/e1m1.bsp", "");      // no PROGS.SRC
  tree.File("quake/readme.txt", "");         // a file with an extension does not match "*"
  const std::string homeIni = "c:\\quake\r\nc:\\quake\\old\r\n";
  tree.File("home/TALMEX.INI", homeIni);
  TalmexResult result = RunTalmex(RunWithoutCompiler(tree, "home", "foo\rlist\rmypatch\r"));

  EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
  EXPECT_EQ(Dialogue(result), (std::vector<std::string>{
                                  "",
                                  kPatchPrompt + "foo",
                                  "",
                                  kPatchPrompt + "list",
                                  "",
                                  kHeading,
                                  "MYPATCH",
                                  "SECOND",
                                  "",
                                  kPatchPrompt + "mypatch",
                                  "",
                              }));
  EXPECT_EQ(tree.Read("quake/TALMEX.INI"), "C:\\QUAKE\r\nC:\\QUAKE\\MYPATCH\r\n");
  EXPECT_EQ(tree.Read("home/TALMEX.INI"), homeIni);
}

TEST(PatchSelection, ListLeadsToADirectoryNamedList) {
  DosTree tree;
  AddQuake(tree);
  AddPatch(tree, "quake/list", "defs.qc\r\n", {"defs.qc"});
  AddPatch(tree, "quake/mypatch", "defs.qc\r\n", {"defs.qc"});
  tree.File("home/TALMEX.INI", kUsualIni);
  TalmexResult result = RunTalmex(RunWithoutCompiler(tree, "home", "List\r"));

  EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
  EXPECT_EQ(Dialogue(result), (std::vector<std::string>{"", kPatchPrompt + "List", "", kHeading, "LIST", "MYPATCH", ""}));
  EXPECT_EQ(tree.Read("quake/TALMEX.INI"), "C:\\QUAKE\r\nC:\\QUAKE\\LIST\r\n");
}

// The Quake directory at a drive's root: C:\ and no backslash more. A
// patch whose PROGS.SRC is C:\, 242 letters and \PROGS.SRC, 255
// characters, is listed; at 243 letters the name would be cut, and is not.
// QUAKE is listed for its source folder MYPATCH.
TEST(PatchSelection, ListingAtADrivesRootCountsItsRootOnce) {
  DosTree tree;
  AddUsualWorld(tree);
  tree.File("QUAKE.EXE", "");
  AddPatch(tree, std::string(242, 'p'), "", {});
  AddPatch(tree, std::string(243, 'q'), "", {});
  tree.File("home/TALMEX.INI", "C:\\\r\n");
  TalmexResult result = RunTalmex(RunIn(tree, "home", "list\r\r"));

  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
  std::string unwrapped = result.out;
  for (std::size_t at; (at = unwrapped.find("\r\n")) != std::string::npos;) unwrapped.erase(at, 2);
  EXPECT_NE(unwrapped.find(kHeading + std::string(242, 'P') + "QUAKE"), std::string::npos) << result.out;
  EXPECT_EQ(unwrapped.find(std::string(243, 'Q')), std::string::npos) << result.out;
}

// With an empty Quake directory the listing's change of directory changes
// nothing, so it lists the directory the shell started in.
TEST(PatchSelection, EmptyQuakeDirectoryListsTheCurrentDirectory) {
  DosTree tree;
  AddUsualWorld(tree);
  AddPatch(tree, "home/hispatch", "", {});
  tree.Dir("home/nopatch");
  tree.File("home/TALMEX.INI", "\r\n");
  TalmexResult result = RunTalmex(RunIn(tree, "home", "list\r\r"));

  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
  EXPECT_EQ(LinesBetween(Lines(result.out), kPatchPrompt + "list", kPatchPrompt),
            (std::vector<std::string>{"", kHeading, "HISPATCH", ""}));
  EXPECT_EQ(Screens(result.out).back(), kFarewell);
  EXPECT_EQ(tree.Read("home/TALMEX.INI"), "\r\n");
}

// Line 1 of TALMEX.INI is taken as stored; the answer is joined to it and
// both lines are written back upper-cased, CR LF each, nothing behind.
TEST(PatchSelection, JoinsTheAnswerToTheQuakeDirectory) {
  struct Case {
    const char* ini;
    const char* patch;  // where PROGS.SRC lies, below the tree
    const char* answer;
    const char* written;
  } cases[] = {
      {"c:\\quake\r\nc:\\quake\\mypatch\r\n", "quake/mypatch", "mypatch", "C:\\QUAKE\r\nC:\\QUAKE\\MYPATCH\r\n"},
      {"C:\\QUAKE\r\n", "quake/mypatch", "\\MyPatch", "C:\\QUAKE\r\nC:\\QUAKE\\MYPATCH\r\n"},
      {"C:\\QUAKE\\\r\n", "quake/mypatch", "mypatch", "C:\\QUAKE\\\r\nC:\\QUAKE\\MYPATCH\r\n"},
      {"C:\\QUAKE", "quake/sub/deep", "sub\\deep", "C:\\QUAKE\r\nC:\\QUAKE\\SUB\\DEEP\r\n"},
      {"C:\\\r\n", "mypatch", "mypatch", "C:\\\r\nC:\\MYPATCH\r\n"},
      {"\r\nC:\\QUAKE\\MYPATCH\r\n", "mypatch", "mypatch", "\r\n\\MYPATCH\r\n"},
      {"", "mypatch", "mypatch", "\r\n\\MYPATCH\r\n"},
      {"c:\\quake\nc:\\old\n", "quake/mypatch", "mypatch", "C:\\QUAKE\r\nC:\\QUAKE\\MYPATCH\r\n"},
      {"C:\\QUAKE\x1A\r\n", "quake/mypatch", "mypatch", "C:\\QUAKE\r\nC:\\QUAKE\\MYPATCH\r\n"},
      // DOS takes a trailing dot off.
      {"C:\\QUAKE\r\n", "quake/mypatch", "mypatch.", "C:\\QUAKE\r\nC:\\QUAKE\\MYPATCH\r\n"},
      {"C:\\QUAKE\r\n", "quake/sub/deep", "sub.\\deep..", "C:\\QUAKE\r\nC:\\QUAKE\\SUB.\\DEEP\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini);
    DosTree tree;
    AddQuake(tree);
    AddPatch(tree, c.patch, "defs.qc\r\n", {"defs.qc"});
    tree.File("home/TALMEX.INI", c.ini);
    TalmexResult result = RunTalmex(RunWithoutCompiler(tree, "home", std::string(c.answer) + "\r"));

    EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
    EXPECT_EQ(tree.Read("home/TALMEX.INI"), c.written);
    EXPECT_NE(result.out.find("Reading: DEFS.QC"), std::string::npos) << result.out;
  }
}

// An answer with a drive letter is joined like any other and never verifies;
// the empty answer then ends the run with the farewell.
TEST(PatchSelection, EmptyAnswerEndsWithTheFarewell) {
  // C:\QUAKE and 27 levels make 251 characters, 20 of them in TALMEX.INI
  // and 7 typed; with \PROGS.SRC the name passes the 255 of a DOS path,
  // and a cut one would name another: the answer is refused with a line
  // that says so.
  std::string deepIni = "C:\\QUAKE", deepAnswer, deepHost;
  for (int level = 1; level <= 27; level++) {
    std::string name = "level" + std::string(level < 10 ? "00" : "0") + std::to_string(level);
    if (level <= 20) deepIni += "\\" + name;
    if (level > 20) deepAnswer += (level > 21 ? "\\" : "") + name;
    deepHost += (level > 1 ? "/" : "") + name;
  }
  deepIni += "\r\n";
  std::string refusal = ScreenRows(deepAnswer + ": longer than the 255 characters of a DOS path.");
  deepAnswer += "\r\r";
  struct Case {
    const char* what;
    const char* cwd;
    const char* ini;  // nullptr: none
    const char* answers;
    bool refused = false;
    const char* quoted = nullptr;  // the name the refusal quotes, where not the deep answer
  } cases[] = {
      {"TALMEX.INI present", "home", "c:\\quake\r\nc:\\quake\\other\r\n", "\r"},
      {"after a full path as answer", "home", "C:\\QUAKE\r\n", "c:\\quake\\mypatch\r\r"},
      {"no TALMEX.INI, in the Quake directory", "quake", nullptr, "\r"},
      {"a patch directory of 251 characters", "home", deepIni.c_str(), deepAnswer.c_str(), true},
      // Its alias fits, but its DOS path, C:\QUAKE\ and 247 letters, cannot be made current.
      {"the alias of a directory of 256 characters", "home", "C:\\QUAKE\r\n", "aaaaaa~1\r\r", true, "aaaaaa~1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DosTree tree;
    AddUsualWorld(tree);
    AddPatch(tree, "quake/" + deepHost, "", {});
    AddPatch(tree, "quake/" + std::string(247, 'a'), "", {});
    std::remove(tree.Path("home/TALMEX.INI").c_str());
    if (c.ini) tree.File(std::string(c.cwd) + "/TALMEX.INI", c.ini);
    TalmexRun run = RunIn(tree, c.cwd, c.answers);
    TalmexResult result = RunTalmex(run);

    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(Screens(result.out).back(), kFarewell);
    EXPECT_EQ(result.out.find("Searching for .QC files...."), std::string::npos);
    // In rows broken between words, a path after a backslash.
    std::string expected =
        c.quoted ? ScreenRows(std::string(c.quoted) + ": longer than the 255 characters of a DOS path.") : refusal;
    EXPECT_EQ(result.out.find(expected) != std::string::npos, c.refused) << result.out;
    if (!c.refused) {
      EXPECT_EQ(result.out.find("longer than"), std::string::npos) << result.out;
    }
    if (c.ini) {
      EXPECT_EQ(tree.Read(std::string(c.cwd) + "/TALMEX.INI"), c.ini);
    } else {
      EXPECT_FALSE(tree.Exists(std::string(c.cwd) + "/TALMEX.INI"));
    }
  }
}

TEST(PatchSelection, FailuresEndTheRunWithTheirReport) {
  struct Case {
    const char* what;
    std::function<void(const DosTree&)> setup;
    const char* answers;
    const char* report;
    int exitCode;
  } cases[] = {
      {"read-only TALMEX.INI is read but not rewritten",
       [](const DosTree& t) { chmod(t.Path("home/TALMEX.INI").c_str(), 0444); }, "mypatch\r",
       "Runtime error 005 at 0120:0004.", 5},
      {"Quake directory that does not exist, listed",
       [](const DosTree& t) { t.File("home/TALMEX.INI", "C:\\NOWHERE\r\n"); }, "list\r",
       "Runtime error 003 at 0120:0101.", 3},
      {"Quake directory on a drive that does not exist, listed",
       [](const DosTree& t) { t.File("home/TALMEX.INI", "Q:\\QUAKE\r\n"); }, "list\r",
       "Runtime error 015 at 0120:0101.", 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DosTree tree;
    AddUsualWorld(tree);
    c.setup(tree);
    TalmexResult result = RunTalmex(RunIn(tree, "home", c.answers));

    EXPECT_EQ(result.exitCode, c.exitCode) << result.out << result.err;
    std::vector<std::string> lines = Lines(result.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), c.report);
    EXPECT_EQ(result.out.find("Thank you"), std::string::npos);
  }
}
