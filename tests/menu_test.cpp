/*
 * Runs the shell on scripted keys in a temporary DOS directory tree and checks what it printed,
 * split by Screens at the screen clears. The piece at index 0 comes before the first menu, each
 * menu pass then has its own piece, and the farewell is the last one. So a test checks the number
 * of pieces before it indexes them, and a wrong number means the keys were taken by other prompts
 * than intended. Where a command starts a tool, the tool's log gives the directory it ran in and
 * its arguments.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/dos_tree.h"
#include "support/menu_world.h"

namespace {

// What stands at PROGS.DAT in the patch directory. The cases expect a read-only file to be
// described like a writable one, and a directory of that name to give the same screen as no file
// at all.
enum class ProgsDat { kNone, kFile, kReadOnly, kDirectory };

// Matches the size and time FirstPass and the listing test give their file: the month is unpadded,
// the day, hour and minute have two digits, and the stamped 30 seconds do not appear.
constexpr const char* kStatus512 = "PROGS.DAT (512 bytes) last modified on 8-05-1980 at 09:07";

// Right-aligns a name in a ten-column field, so DEFS gets six leading spaces. The name must not be
// longer than ten characters, because the subtraction is unsigned and would wrap.
std::string Field(const std::string& name) { return std::string(10 - name.size(), ' ') + name; }

// Quits at the first menu and returns that screen's lines, with the echoed Q at the prompt. Each
// call has its own tree, so cases cannot affect one another.
std::vector<std::string> FirstPass(const std::vector<std::string>& names, ProgsDat progsDat) {
  DosTree tree;
  AddMenuWorld(tree, names);
  if (progsDat == ProgsDat::kDirectory) {
    tree.Dir("quake/mymod/PROGS.DAT");
  } else if (progsDat != ProgsDat::kNone) {
    tree.File("quake/mymod/PROGS.DAT", std::string(512, 'x'));
    // The stamp follows the write, which would otherwise set the modification time to now.
    StampLocal(tree, "quake/mymod/PROGS.DAT", 1980, 8, 5, 9, 7, 30);
    if (progsDat == ProgsDat::kReadOnly) chmod(tree.Path("quake/mymod/PROGS.DAT").c_str(), 0444);
  }
  TalmexResult result = RunTalmex(MenuRun(tree, "Q\r"));
  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
  std::vector<std::string> screens = Screens(result.out);
  // A fatal ASSERT needs a void function, so this one records a failure and returns no lines,
  // which then also fails the caller's comparison.
  if (screens.size() < 3) {
    ADD_FAILURE() << "no menu pass in:\n" << result.out;
    return {};
  }
  return Lines(screens[1]);
}

TEST(MenuScreen, NamesRowsAndStatusLine) {
  const std::vector<std::string> nine = {"alpha", "beta", "charlie1", "d", "echo", "foxtrot", "golf_2", "hotel", "india"};
  const std::vector<std::string> eight(nine.begin(), nine.end() - 1);
  std::string rowOfEight;
  for (const char* name : {"ALPHA", "BETA", "CHARLIE1", "D", "ECHO", "FOXTROT", "GOLF_2", "HOTEL"}) rowOfEight += Field(name);
  // Eight fields of ten columns fill an 80-column line exactly, which is what the eight-name and
  // nine-name cases depend on.
  ASSERT_EQ(rowOfEight.size(), 80u);
  const std::string heading = "Available .QC Files: ";

  struct Case {
    const char* what;
    std::vector<std::string> names;
    ProgsDat progsDat;
    std::vector<std::string> screen;
  };
  // Each expected screen is the heading, the name rows, blank lines, the status line if there is a
  // file, and the menu down to the echoed Q.
  const Case cases[] = {
      {"no names, no PROGS.DAT", {}, ProgsDat::kNone, Join({heading, "", "", ""}, MenuTail("Q"))},
      {"no names, PROGS.DAT", {}, ProgsDat::kFile, Join({heading, "", "", kStatus512, ""}, MenuTail("Q"))},
      {"two names, no PROGS.DAT", {"defs", "weapons"}, ProgsDat::kNone,
       Join({heading, "      DEFS   WEAPONS", "", ""}, MenuTail("Q"))},
      {"two names, PROGS.DAT", {"defs", "weapons"}, ProgsDat::kFile,
       Join({heading, "      DEFS   WEAPONS", "", kStatus512, ""}, MenuTail("Q"))},
      {"nine names, PROGS.DAT", nine, ProgsDat::kFile,
       Join({heading, rowOfEight, "     INDIA", "", kStatus512, ""}, MenuTail("Q"))},
      // The full row already took the console to the next line.
      {"eight names, no PROGS.DAT", eight, ProgsDat::kNone, Join({heading, rowOfEight, "", "", ""}, MenuTail("Q"))},
      {"eight names, PROGS.DAT", eight, ProgsDat::kFile,
       Join({heading, rowOfEight, "", "", kStatus512, ""}, MenuTail("Q"))},
      {"read-only PROGS.DAT", {"defs"}, ProgsDat::kReadOnly, Join({heading, "      DEFS", "", kStatus512, ""}, MenuTail("Q"))},
      {"directory PROGS.DAT", {"defs"}, ProgsDat::kDirectory, Join({heading, "      DEFS", "", ""}, MenuTail("Q"))},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FirstPass(c.names, c.progsDat), c.screen) << c.what;
  }
}

// The size in the status line is unsigned: files of 2 GiB and more, as a
// sparse file stands for here, show their bytes, not a negative number.
TEST(MenuScreen, StatusLineShowsLargeSizesUnsigned) {
  // The sizes lie on both sides of the signed 32-bit limit and end at the unsigned one. Read as
  // signed, 2147483648 would show as -2147483648 and 4294967295 as -1.
  for (off_t size : {off_t(2147483647), off_t(2147483648), off_t(3221225472), off_t(4294967295)}) {
    DosTree tree;
    AddMenuWorld(tree);
    tree.File("quake/mymod/PROGS.DAT", "");
    // Extends the empty file without writing data. It comes before the stamp because changing the
    // size also changes the modification time.
    ASSERT_EQ(truncate(tree.Path("quake/mymod/PROGS.DAT").c_str(), size), 0);
    StampLocal(tree, "quake/mymod/PROGS.DAT", 2026, 12, 22, 7, 5, 0);
    TalmexResult result = RunTalmex(MenuRun(tree, "Q\r"));
    EXPECT_EQ(result.exitCode, 0) << result.err;
    std::vector<std::string> screens = Screens(result.out);
    ASSERT_GE(screens.size(), 3u) << result.out;
    // Index 3 is the status line, after the heading, one row of names and a blank line.
    EXPECT_EQ(Lines(screens[1])[3],
              "PROGS.DAT (" + std::to_string(size) + " bytes) last modified on 12-22-2026 at 07:05");
  }
}

// What each menu pass was answered with, and what followed the answer
// before the next screen clear.
TEST(MenuDispatch, FirstCharacterUpperCased) {
  DosTree tree;
  AddMenuWorld(tree);
  // Each E is left again with an empty file answer.
  TalmexResult result = RunTalmex(MenuRun(tree, "e\r\rE\r\rEdit\r\r E\r\rx\rQ\r"));
  ASSERT_EQ(result.exitCode, 0) << result.out;
  std::vector<std::string> screens = Screens(result.out);
  const std::string editPrompt = "Please enter QC file you wish to edit: ";
  // Only the first character counts: "Edit" acts as E, while " E" with its leading space, an empty
  // line and x just bring the menu back.
  const std::vector<std::vector<std::string>> afterMenu = {
      {"Enter choice: e", editPrompt, ""},
      {"Enter choice: E", editPrompt, ""},
      {"Enter choice: Edit", editPrompt, ""},
      {"Enter choice:  E"},
      {"Enter choice: "},
      {"Enter choice: x"},
  };
  // One piece before the menu, six passes listed above, then the pass answered with Q and the
  // farewell.
  ASSERT_EQ(screens.size(), 1 + afterMenu.size() + 2) << result.out;
  for (std::size_t i = 0; i < afterMenu.size(); i++) {
    std::vector<std::string> lines = Lines(screens[1 + i]);
    ASSERT_GE(lines.size(), afterMenu[i].size());
    // Compares only the end of the pass, so an unexpected prompt after " E" or x would shift the
    // last line and fail.
    std::vector<std::string> tail(lines.end() - static_cast<long>(afterMenu[i].size()), lines.end());
    EXPECT_EQ(tail, afterMenu[i]) << "pass " << i + 1;
  }
  EXPECT_FALSE(tree.Exists("edit.log")) << "an empty answer starts no editor";
}

TEST(MenuQuit, FarewellOnly) {
  DosTree tree;
  AddMenuWorld(tree);
  TalmexResult result = RunTalmex(MenuRun(tree, "q\r"));
  EXPECT_EQ(result.exitCode, 0);
  std::vector<std::string> screens = Screens(result.out);
  ASSERT_EQ(screens.size(), 3u) << result.out;
  EXPECT_EQ(Lines(screens[1]), Join({"Available .QC Files: ", "      DEFS   WEAPONS", "", ""}, MenuTail("q")));
  EXPECT_EQ(Lines(screens[2]), Lines(kFarewell));
  EXPECT_EQ(screens[2].substr(screens[2].size() - 2), "\r\n");
}

// The Quake directory has a PROGS.DAT of its own, which the pass after the
// listing must not describe.
TEST(MenuList, ListingThenBackInThePatch) {
  DosTree tree;
  AddMenuWorld(tree);
  // Of the directories added here, only SECOND may be listed: id1 is left out although it has a
  // progs.src, and nopatch has none.
  AddPatch(tree, "quake/second", {"other"});
  tree.Dir("quake/id1");
  tree.File("quake/id1/progs.src", "");
  tree.Dir("quake/nopatch");
  tree.File("quake/PROGS.DAT", std::string(100, 'q'));
  tree.File("quake/mymod/PROGS.DAT", std::string(512, 'x'));
  StampLocal(tree, "quake/mymod/PROGS.DAT", 1980, 8, 5, 9, 7, 30);
  TalmexResult result = RunTalmex(MenuRun(tree, "L\r\rM\rQ\r"));
  ASSERT_EQ(result.exitCode, 0) << result.out;
  std::vector<std::string> screens = Screens(result.out);
  ASSERT_EQ(screens.size(), 5u) << result.out;

  std::vector<std::string> lines = Lines(screens[1]);
  std::vector<std::string> menu = Join({"Available .QC Files: ", "      DEFS   WEAPONS", "", kStatus512, ""}, MenuTail("L"));
  ASSERT_GE(lines.size(), menu.size());
  EXPECT_EQ(Head(lines, menu.size()), menu);
  std::vector<std::string> listing(lines.begin() + static_cast<long>(menu.size()), lines.end());
  ASSERT_EQ(listing.size(), 5u) << screens[1];
  EXPECT_EQ(listing[0], "");
  EXPECT_EQ(listing[1], "The following are valid QuakeC Patches:");
  // The order of the listing is not part of the test, so the two names are sorted first.
  std::vector<std::string> patches = {listing[2], listing[3]};
  std::sort(patches.begin(), patches.end());
  EXPECT_EQ(patches, (std::vector<std::string>{"MYMOD", "SECOND"}));
  EXPECT_EQ(listing[4], "Press <ENTER> to return to the menu...");

  EXPECT_EQ(Lines(screens[2]), Join({"Available .QC Files: ", "      DEFS   WEAPONS", "", kStatus512, ""}, MenuTail("M")));
  auto edits = Calls(tree, "edit.log");
  ASSERT_EQ(edits.size(), 1u);
  // The editor's directory shows that the shell was back in MYMOD after the listing.
  EXPECT_EQ(edits[0], (std::vector<std::string>{tree.Path("quake/mymod"), "progs.src"}));
}

// W to a patch with other names and its own PROGS.DAT, then to one with a
// compiler of its own: the compiler found at start-up as a bare name in
// MYMOD is now the one of the new patch directory.
TEST(MenuWork, OtherPatchesAndTheBareCompilerName) {
  DosTree tree;
  AddMenuWorld(tree);
  tree.Tool("quake/mymod/QCCDOS.EXE", RecorderBody(tree, "mymod-qcc.log"));
  AddPatch(tree, "quake/second", {"items", "client"});
  tree.File("quake/second/PROGS.DAT", std::string(300, 's'));
  StampLocal(tree, "quake/second/PROGS.DAT", 1999, 12, 31, 23, 59, 58);
  AddPatch(tree, "quake/third", {"world"});
  tree.Tool("quake/third/QCCDOS.EXE", RecorderBody(tree, "third-qcc.log"));
  TalmexResult result = RunTalmex(MenuRun(tree, "W\rsecond\rW\rthird\rC\rQ\r"));
  ASSERT_EQ(result.exitCode, 0) << result.out;
  std::vector<std::string> screens = Screens(result.out);
  // The start, the passes answered W, W and C, the compiler's own screen, the pass answered Q, and
  // the farewell.
  ASSERT_EQ(screens.size(), 7u) << result.out;

  std::vector<std::string> first = Lines(screens[1]);
  const std::vector<std::string> dialogue = {
      "Enter choice: W",
      "Please enter the QuakeC Game Patch (enter 'list' for a list of patches: second",
      "",
      "Searching for .QC files....",
      "Reading: ITEMS.QC",
      "Reading: CLIENT.QC",
  };
  ASSERT_GE(first.size(), dialogue.size());
  EXPECT_EQ(std::vector<std::string>(first.end() - static_cast<long>(dialogue.size()), first.end()), dialogue);
  // CLIENT comes first here although ITEMS was read first. Head cuts off the second patch dialogue
  // that follows the menu.
  EXPECT_EQ(Head(Lines(screens[2]), 14),
            Join({"Available .QC Files: ", "    CLIENT     ITEMS", "",
                  "PROGS.DAT (300 bytes) last modified on 12-31-1999 at 23:59", ""},
                 MenuTail("W")));
  // This patch has no PROGS.DAT, so the previous patch's status line must be gone.
  EXPECT_EQ(Lines(screens[3]), Join({"Available .QC Files: ", "     WORLD", "", ""}, MenuTail("C")));
  EXPECT_EQ(Lines(screens[4]), std::vector<std::string>{"Running QuakeC Compilier..."});

  EXPECT_FALSE(tree.Exists("mymod-qcc.log"));
  EXPECT_FALSE(tree.Exists("qcc.log"));
  auto compiles = Calls(tree, "third-qcc.log");
  ASSERT_EQ(compiles.size(), 1u);
  // The call holds just the directory, so the compiler was started without arguments.
  EXPECT_EQ(compiles[0], std::vector<std::string>{tree.Path("quake/third")});
}

TEST(MenuWork, EmptyPatchAnswerEndsTheRun) {
  DosTree tree;
  AddMenuWorld(tree);
  // Nothing behind the empty answer is read: the run ends there.
  TalmexResult result = RunTalmex(MenuRun(tree, "W\r\rQ\r"));
  EXPECT_EQ(result.exitCode, 0);
  std::vector<std::string> screens = Screens(result.out);
  // Going back to the menu would add another screen before the farewell.
  ASSERT_EQ(screens.size(), 3u) << result.out;
  std::vector<std::string> pass = Lines(screens[1]);
  ASSERT_GE(pass.size(), 2u);
  EXPECT_EQ(pass.back(), "Please enter the QuakeC Game Patch (enter 'list' for a list of patches: ");
  EXPECT_EQ(Lines(screens[2]), Lines(kFarewell));
}

}  // namespace
