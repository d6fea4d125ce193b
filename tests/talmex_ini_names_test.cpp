// TALMEX.INI holds the names the shell shows: a long Quake directory and
// patch whole, read back by the next start whatever came beside them; and
// the aliases an older TALMEX.INI or an author's memory holds still find
// their directories.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/dos_tree.h"
#include "support/menu_world.h"

namespace {

using Call = std::vector<std::string>;

void AddInstall(const DosTree& tree, const std::string& dir) {
  tree.Tool(dir + "/QUAKE.EXE", RecorderBody(tree, "quake.log"));
  AddPatch(tree, dir + "/quakec_hipnotic", {"defs"});
  tree.File(dir + "/quakec_hipnotic/PROGS.DAT", "x");
}

TalmexRun HomeRun(const DosTree& tree, const std::string& keys) {
  TalmexRun run;
  run.cwd = tree.Path("home");
  run.args = {"molp"};
  run.drives = "C=" + tree.Root();
  run.path = tree.Path("tools") + ":/usr/bin:/bin";
  run.env = {std::string(kZone)};
  run.input = keys;
  return run;
}

DosTree& WithTools(DosTree& tree) {
  tree.Tool("tools/QCCDOS.EXE", "exit 0");
  tree.Tool("tools/EDIT.COM", "exit 0");
  tree.Dir("home");
  return tree;
}

TEST(TalmexIniNames, LongNamesAreStoredWholeAndReadBackBesideANewSibling) {
  DosTree tree;
  WithTools(tree);
  AddInstall(tree, "games/quake_rerelease");
  // The first start finds no TALMEX.INI: the Quake directory is typed.
  TalmexResult first = RunTalmex(HomeRun(tree, "c:\\games\\quake_rerelease\rquakec_hipnotic\rQ\r"));
  ASSERT_EQ(first.exitCode, 0) << first.out;
  EXPECT_EQ(tree.Read("home/TALMEX.INI"),
            "C:\\GAMES\\QUAKE_RERELEASE\r\nC:\\GAMES\\QUAKE_RERELEASE\\QUAKEC_HIPNOTIC\r\n");
  // Beside it, names that share its first letters, and with them the
  // alias it would have had.
  AddInstall(tree, "games/quake_rerelease_copy");
  AddPatch(tree, "games/quake_rerelease/quakec_hipnotic_old", {"defs"});
  TalmexResult next = RunTalmex(HomeRun(tree, "quakec_hipnotic\rT\rQ\r"));
  ASSERT_EQ(next.exitCode, 0) << next.out;
  EXPECT_NE(next.out.find("Reading: DEFS.QC"), std::string::npos) << next.out;
  EXPECT_EQ(Calls(tree, "quake.log"), (std::vector<Call>{{tree.Path("games/quake_rerelease"), "-game",
                                                           "quakec_hipnotic"}}));
}

TEST(TalmexIniNames, AnOlderTalmexIniOfAliasesStillOpensItsDirectories) {
  DosTree tree;
  WithTools(tree);
  AddInstall(tree, "games/quake_rerelease");
  // As an older version wrote it: the aliases of the long names.
  tree.File("home/TALMEX.INI", "C:\\GAMES\\QUAKE_~1\r\nC:\\GAMES\\QUAKE_~1\\QUAKEC~1\r\n");
  TalmexResult result = RunTalmex(HomeRun(tree, "quakec~1\rT\rQ\r"));
  ASSERT_EQ(result.exitCode, 0) << result.out;
  EXPECT_NE(result.out.find("Reading: DEFS.QC"), std::string::npos) << result.out;
  // The engine gets the game directory by its host name.
  EXPECT_EQ(Calls(tree, "quake.log"), (std::vector<Call>{{tree.Path("games/quake_rerelease"), "-game",
                                                           "quakec_hipnotic"}}));
  // Line 1 as it stood; line 2 the patch as typed below it.
  EXPECT_EQ(tree.Read("home/TALMEX.INI"), "C:\\GAMES\\QUAKE_~1\r\nC:\\GAMES\\QUAKE_~1\\QUAKEC~1\r\n");
}

}  // namespace
