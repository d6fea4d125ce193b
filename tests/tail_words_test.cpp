#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/dos_tree.h"
#include "support/menu_world.h"

namespace {

using Call = std::vector<std::string>;

// A name typed at "N" names a file on the drive or starts nothing: never
// the host's /tmp, never a place above the drive's root.
TEST(TailWords, NewNamesStayOnTheDrive) {
  DosTree tree;
  AddMenuWorld(tree);
  tree.Dir("tmp");
  // Each "N" rescans and waits for Enter, since the new name is missing.
  TalmexResult result = RunTalmex(MenuRun(tree, "N\r\\tmp\\x\r\rN\r/tmp/y\r\rN\r..\\..\\..\\z\r\rN\rq:\\w\r\rQ\r"));
  ASSERT_EQ(result.exitCode, 0) << result.out;
  std::string patch = tree.Path("quake/mymod");
  EXPECT_EQ(Calls(tree, "edit.log"), (std::vector<Call>{Call{patch, tree.Path("tmp/x.QC")},
                                                        Call{patch, tree.Path("tmp/y.QC")}}));
}

// The game's tail: "-game" stays an option beside a file -GAME, and a
// patch whose host name holds a blank reaches it as one argument.
TEST(TailWords, OptionsAsTypedAndHostNamesWhole) {
  DosTree tree;
  AddMenuWorld(tree);
  AddPatch(tree, "quake/my mod", {"defs"});
  tree.File("quake/my mod/PROGS.DAT", "x");
  tree.File("quake/-GAME", "");
  TalmexResult result = RunTalmex(MenuRun(tree, "T\rQ\r", "mymod~1"));
  ASSERT_EQ(result.exitCode, 0) << result.out;
  EXPECT_EQ(Calls(tree, "quake.log"), (std::vector<Call>{Call{tree.Path("quake"), "-game", "my mod"}}));
}

// A UTF-8 terminal types "café"; the console holds it in code page 437.
// The patch is found by its host name, and the new file and the game's
// tail reach the host in UTF-8. The scan reads only ASCII names, so the new
// file's line is reported missing.
TEST(TailWords, NamesTypedInUtf8ReachTheHostInUtf8) {
  DosTree tree;
  AddMenuWorld(tree);
  AddPatch(tree, "quake/caf\xc3\xa9", {"defs"});
  tree.File("quake/caf\xc3\xa9/PROGS.DAT", "x");
  TalmexRun run = MenuRun(tree, "N\rcaf\xc3\xa9\r\rT\rQ\r", "caf\xc3\xa9");
  run.env.push_back("LC_ALL=C.UTF-8");
  TalmexResult result = RunTalmex(run);
  ASSERT_EQ(result.exitCode, 0) << result.out;
  std::string patch = tree.Path("quake/caf\xc3\xa9");
  EXPECT_EQ(Calls(tree, "edit.log"), (std::vector<Call>{Call{patch, "caf\xc3\xa9.QC"}}));
  EXPECT_EQ(Calls(tree, "quake.log"), (std::vector<Call>{Call{tree.Path("quake"), "-game", "caf\xc3\xa9"}}));
}

}  // namespace
