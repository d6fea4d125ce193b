// The names the shell shows and stores keep naming their own entries while
// siblings come and go: in TALMEX.INI from one start to the next, and in
// the menu while it is up. A long name shown whole is stored whole, so no
// sibling takes it; an alias that can no longer be sure of its entry finds
// nothing, never a neighbour.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/dos_tree.h"
#include "support/menu_world.h"
#include "support/shell_session.h"

namespace {

using Call = std::vector<std::string>;

// Quake installs side by side under GAMES, each with the patch MYMOD (or
// another) and a game stand-in that records where it ran.
void AddInstall(const DosTree& tree, const std::string& dir, const std::string& patch = "mymod") {
  tree.Tool(dir + "/QUAKE.EXE", RecorderBody(tree, "quake.log"));
  AddPatch(tree, dir + "/" + patch, {"defs"});
  tree.File(dir + "/" + patch + "/PROGS.DAT", "x");
}

// "Q" from the menu, and a run that ended as it should, with no runtime
// error on the way.
TalmexResult QuitCleanly(ShellSession& shell) {
  shell.Send("Q\r");
  TalmexResult result = shell.Finish();
  EXPECT_EQ(result.exitCode, 0) << result.out;
  EXPECT_EQ(result.out.find("Runtime error"), std::string::npos) << result.out;
  return result;
}

DosTree& WithTools(DosTree& tree) {
  tree.Tool("tools/QCCDOS.EXE", "exit 0");
  tree.Tool("tools/EDIT.COM", "exit 0");
  return tree;
}

TalmexRun InstallRun(const DosTree& tree, const std::string& dir, const std::string& keys) {
  TalmexRun run;
  run.cwd = tree.Path(dir);
  run.args = {"molp"};
  run.drives = "C=" + tree.Root();
  run.path = tree.Path("tools") + ":/usr/bin:/bin";
  run.env = {std::string(kZone)};
  run.input = keys;
  return run;
}

// The first start in an install writes its Quake directory to TALMEX.INI
// by its long name; a sibling made before the next start, which would have
// taken over an alias, never turns that name into another install: the
// next start tests the game in the same one.
TEST(NameBinding, TalmexIniOpensTheSameInstall) {
  struct Case {
    const char* what;
    std::vector<std::string> installs;  // the last is the one started in
    std::string added;
    std::string stored;  // line 1 of TALMEX.INI
  } cases[] = {
      {"two installs, a third added", {"games/quake-original", "games/quake-rerelease"}, "games/quake-copper",
       "C:\\GAMES\\QUAKE-RERELEASE"},
      {"one install, one added before it", {"games/quake-rerelease"}, "games/quake-original",
       "C:\\GAMES\\QUAKE-RERELEASE"},
      {"one install, one added after it", {"games/quake-original"}, "games/quake-rerelease",
       "C:\\GAMES\\QUAKE-ORIGINAL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DosTree tree;
    WithTools(tree);
    for (const std::string& dir : c.installs) AddInstall(tree, dir);
    const std::string& home = c.installs.back();
    TalmexResult first = RunTalmex(InstallRun(tree, home, "mymod\rT\rQ\r"));
    ASSERT_EQ(first.exitCode, 0) << first.out;
    std::string stored = tree.Read(home + "/TALMEX.INI");
    ASSERT_EQ(stored.rfind(c.stored + "\r\n", 0), 0u) << stored;
    AddInstall(tree, c.added);
    TalmexResult next = RunTalmex(InstallRun(tree, home, "mymod\rT\rQ\r"));
    std::vector<Call> calls = Calls(tree, "quake.log");
    ASSERT_GE(calls.size(), 1u);
    EXPECT_EQ(calls[0], (Call{tree.Path(home), "-game", "mymod"}));
    for (const Call& call : calls) EXPECT_NE(call[0], tree.Path(c.added)) << next.out;
    EXPECT_EQ(next.exitCode, 0) << next.out;
    EXPECT_EQ(calls, (std::vector<Call>(2, calls[0]))) << next.out;
    EXPECT_EQ(tree.Read(home + "/TALMEX.INI"), stored);
  }
}

// The menu shows EXTRAS_LONG_NAME for extras_long_name.qc. While it is up,
// a copy made beside it shares the basis of its alias EXTRAS~1, then a twin
// in case takes its long name from being shown. "E" on the alias, then on
// the shown name and on the alias again, never edits the copy nor the twin.
TEST(NameBinding, TheMenusNameNeverEditsASiblingMadeMeanwhile) {
  DosTree tree;
  AddMenuWorld(tree, {"defs", "extras_long_name"});
  ShellSession shell(MenuRun(tree, ""));
  ASSERT_TRUE(shell.WaitFor("Enter choice:")) << shell.Out();
  ASSERT_NE(shell.Out().find("EXTRAS_LONG_NAME"), std::string::npos) << shell.Out();
  struct Step {
    const char* made;
    const char* typed;
  } steps[] = {{"extras_backup.qc", "extras~1"}, {"Extras_Long_Name.qc", "EXTRAS_LONG_NAME"}, {"", "extras~1"}};
  for (const Step& step : steps) {
    if (*step.made) tree.File(std::string("quake/mymod/") + step.made, "void() copy = {};\n");
    shell.Send("E\r");
    ASSERT_TRUE(shell.WaitFor("Please enter QC file you wish to edit: ")) << shell.Out();
    shell.Send(std::string(step.typed) + "\r");
    ASSERT_TRUE(shell.WaitFor("Enter choice:")) << shell.Out();
  }
  shell.Send("Q\r");
  TalmexResult result = shell.Finish();
  EXPECT_EQ(result.exitCode, 0) << result.out;
  // The names the menu showed still name their file in this run.
  Call once = {tree.Path("quake/mymod"), "extras_long_name.qc"};
  EXPECT_EQ(Calls(tree, "edit.log"), (std::vector<Call>{once, once, once})) << result.out;
}

// The patch MyLongDir, shown as MYLONGDIR, chosen by its alias MYLONG~1;
// a directory MyLongAAA with a PROGS.SRC, which takes over the alias's
// basis, appears beside it while the menu is up. "M" edits the chosen
// patch's PROGS.SRC, and a command that goes back into the patch directory
// by the name chosen finds that one, never MyLongAAA.
TEST(NameBinding, ThePatchDirectoryNeverBecomesASiblingMadeMeanwhile) {
  DosTree tree;
  AddMenuWorld(tree);
  AddPatch(tree, "quake/MyLongDir", {"defs"});
  TalmexRun run = MenuRun(tree, "", "mylong~1");
  ShellSession shell(run);
  ASSERT_TRUE(shell.WaitFor("Enter choice:")) << shell.Out();
  AddPatch(tree, "quake/MyLongAAA", {"weapons"});
  shell.Send("M\r");
  ASSERT_TRUE(shell.WaitFor("Enter choice:")) << shell.Out();
  shell.Send("L\r");
  shell.Send("\r");
  shell.Send("M\r");
  TalmexResult result = QuitCleanly(shell);
  std::vector<Call> calls = Calls(tree, "edit.log");
  ASSERT_EQ(calls.size(), 2u) << result.out;
  for (const Call& call : calls) EXPECT_EQ(call[0], tree.Path("quake/MyLongDir"));
}

// The patch chosen as QU12AB~2, a valid 8.3 name in the shape of a derived
// alias; quake_mod_2857582, whose derived alias QU12AB~2 would be, appears
// beside it with a sibling of its plain form while the menu is up. From
// then on a listing shows neither under that name; in this run the chosen
// patch keeps it, and "M" back in it edits its PROGS.SRC, never the
// newcomer's.
TEST(NameBinding, APatchShapedLikeAnAliasNeverBecomesASiblingMadeMeanwhile) {
  DosTree tree;
  AddMenuWorld(tree);
  AddPatch(tree, "quake/QU12AB~2", {"defs"});
  ShellSession shell(MenuRun(tree, "", "qu12ab~2"));
  ASSERT_TRUE(shell.WaitFor("Enter choice:")) << shell.Out();
  AddPatch(tree, "quake/quake_mod_2857582", {"weapons"});
  AddPatch(tree, "quake/quake_mod_other", {"weapons"});
  shell.Send("L\r");
  ASSERT_TRUE(shell.WaitFor("Press <ENTER>")) << shell.Out();
  std::string listing = shell.Out().substr(shell.Out().rfind("The following are valid QuakeC Patches:"));
  shell.Send("\r");
  shell.Send("M\r");
  TalmexResult result = QuitCleanly(shell);
  EXPECT_EQ(listing.find("QU12AB~2"), std::string::npos) << listing;
  std::vector<Call> calls = Calls(tree, "edit.log");
  ASSERT_EQ(calls.size(), 1u) << result.out;
  EXPECT_EQ(calls[0], (Call{tree.Path("quake/QU12AB~2"), "progs.src"}));
}

// TALMEX.INI holds the names the shell shows: a long Quake directory and
// patch whole, read back by the next start whatever came beside them; and
// the aliases an older TALMEX.INI or an author's memory holds still find
// their directories.
TEST(NameBinding, LongNamesAreStoredWholeAndReadBackBesideANewSibling) {
  DosTree tree;
  WithTools(tree).Dir("home");
  AddInstall(tree, "games/quake_rerelease", "quakec_hipnotic");
  // The first start finds no TALMEX.INI: the Quake directory is typed.
  TalmexResult first = RunTalmex(InstallRun(tree, "home", "c:\\games\\quake_rerelease\rquakec_hipnotic\rQ\r"));
  ASSERT_EQ(first.exitCode, 0) << first.out;
  EXPECT_EQ(tree.Read("home/TALMEX.INI"),
            "C:\\GAMES\\QUAKE_RERELEASE\r\nC:\\GAMES\\QUAKE_RERELEASE\\QUAKEC_HIPNOTIC\r\n");
  // Beside it, names that share its first letters, and with them the
  // alias it would have had.
  AddInstall(tree, "games/quake_rerelease_copy", "quakec_hipnotic");
  AddPatch(tree, "games/quake_rerelease/quakec_hipnotic_old", {"defs"});
  TalmexResult next = RunTalmex(InstallRun(tree, "home", "quakec_hipnotic\rT\rQ\r"));
  ASSERT_EQ(next.exitCode, 0) << next.out;
  EXPECT_NE(next.out.find("Reading: DEFS.QC"), std::string::npos) << next.out;
  EXPECT_EQ(Calls(tree, "quake.log"), (std::vector<Call>{{tree.Path("games/quake_rerelease"), "-game",
                                                           "quakec_hipnotic"}}));
}

TEST(NameBinding, AnOlderTalmexIniOfAliasesStillOpensItsDirectories) {
  DosTree tree;
  WithTools(tree).Dir("home");
  AddInstall(tree, "games/quake_rerelease", "quakec_hipnotic");
  // As an older version wrote it: the aliases of the long names.
  tree.File("home/TALMEX.INI", "C:\\GAMES\\QUAKE_~1\r\nC:\\GAMES\\QUAKE_~1\\QUAKEC~1\r\n");
  TalmexResult result = RunTalmex(InstallRun(tree, "home", "quakec~1\rT\rQ\r"));
  ASSERT_EQ(result.exitCode, 0) << result.out;
  EXPECT_NE(result.out.find("Reading: DEFS.QC"), std::string::npos) << result.out;
  // The engine gets the game directory by its host name.
  EXPECT_EQ(Calls(tree, "quake.log"), (std::vector<Call>{{tree.Path("games/quake_rerelease"), "-game",
                                                           "quakec_hipnotic"}}));
  // Line 1 as it stood; line 2 the patch as typed below it.
  EXPECT_EQ(tree.Read("home/TALMEX.INI"), "C:\\GAMES\\QUAKE_~1\r\nC:\\GAMES\\QUAKE_~1\\QUAKEC~1\r\n");
}

}  // namespace
