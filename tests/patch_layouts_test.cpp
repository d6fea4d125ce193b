// The layouts of real QuakeC code bases: the output named elsewhere than
// PROGS.DAT in the patch directory, sources below the patch directory,
// fteqcc's list syntax, and the source folder of a game directory.
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/dos_tree.h"
#include "support/menu_world.h"

namespace {

using Strings = std::vector<std::string>;
using Call = std::vector<std::string>;

const std::string kTestPrompt = "Press <ENTER> to return to the menu...";

bool StartsWith(const std::string& text, std::string_view prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

// The status line of a menu screen, or "" when it has none.
std::string StatusLine(const std::string& screen) {
  for (const std::string& line : Lines(screen)) {
    if (StartsWith(line, "PROGS.DAT (")) return line;
  }
  return "";
}

bool Holds(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

}  // namespace

// The status line, the question of "C" and "T" follow the file that
// PROGS.SRC names as the compiler's output.
TEST(PatchLayouts, TheOutputThatProgsSrcNames) {
  struct Case {
    const char* what;
    std::string patch;     // the answer at the patch prompt
    std::string progsSrc;  // in quake/<patch>
    std::string dat;       // where the compiled file lies, below the tree; "" for nowhere
    bool shown;            // status line, and "C" asks
    Call game;             // the arguments "T" gives the game; empty: it starts nothing
    std::string refusal;   // the line "T" writes instead, if any
  } cases[] = {
      {"progs.dat first: the patch's own name", "mymod", "progs.dat\r\ndefs.qc\r\n", "quake/mymod/PROGS.DAT", true,
       {"-game", "mymod"}, ""},
      {"no output line", "mymod", "defs.qc\r\n", "quake/mymod/progs.dat", true, {"-game", "mymod"}, ""},
      {"../progs.dat: in the Quake directory, which no game reads", "mymod", "../progs.dat\r\ndefs.qc\r\n",
       "quake/progs.dat", true, {}, "No game loads C:\\QUAKE\\PROGS.DAT: it lies in no directory below C:\\QUAKE."},
      {"..\\progs.dat", "mymod", "..\\progs.dat\r\ndefs.qc\r\n", "quake/progs.dat", true, {},
       "No game loads C:\\QUAKE\\PROGS.DAT: it lies in no directory below C:\\QUAKE."},
      {"outside the Quake directory", "mymod", "../../progs.dat\r\ndefs.qc\r\n", "progs.dat", true, {},
       "No game loads C:\\PROGS.DAT: it lies in no directory below C:\\QUAKE."},
      {"../progs.dat not compiled yet, an old PROGS.DAT beside the sources", "mymod", "../progs.dat\r\ndefs.qc\r\n",
       "quake/mymod/PROGS.DAT", false, {}, ""},
      {"past the drive's root: nothing there", "mymod", "../../../../progs.dat\r\ndefs.qc\r\n",
       "quake/mymod/PROGS.DAT", false, {}, ""},
      {"qwprogs.dat is no QC file", "mymod", "qwprogs.dat\ndefs.qc\n", "quake/mymod/qwprogs.dat", true,
       {"-game", "mymod"}, ""},
      {"#output wins over the first line", "mymod", "../progs.dat\n#output \"out/Game.dat\"\ndefs.qc\n",
       "quake/mymod/out/game.dat", true, {"-game", "mymod"}, ""},
      {"nested source folder with ../progs.dat", "mymod\\src", "../progs.dat\r\ndefs.qc\r\n",
       "quake/mymod/progs.dat", true, {"-game", "mymod"}, ""},
      {"nested, #output to the game directory", "mymod\\src", "#output \"../progs.dat\"\n#include \"defs.qc\"\n",
       "quake/mymod/progs.dat", true, {"-game", "mymod"}, ""},
      {"nested, progs.dat first: the Parts' tail", "mymod\\src", "progs.dat\r\ndefs.qc\r\n",
       "quake/mymod/src/progs.dat", true, {"-game", "src"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DosTree tree;
    AddMenuWorld(tree, {});
    std::string patchDir = "quake/" + c.patch;
    for (char& ch : patchDir) ch = ch == '\\' ? '/' : ch;
    tree.File(patchDir + "/progs.src", c.progsSrc);
    tree.File(patchDir + "/defs.qc", "void() main = {};\n");
    if (!c.dat.empty()) tree.File(c.dat, "abc");
    TalmexResult result = RunTalmex(MenuRun(tree, "C\rx\rT\r\rQ\r", c.patch));
    ASSERT_EQ(result.exitCode, 0) << result.out;
    std::vector<std::string> screens = Screens(result.out);
    ASSERT_GE(screens.size(), 2u) << result.out;
    // Every scan here is clean: the output line is no QC file.
    EXPECT_FALSE(Holds(result.out, "ERROR(S)")) << result.out;
    EXPECT_EQ(StatusLine(screens[1]).substr(0, 20), c.shown ? "PROGS.DAT (3 bytes) " : "");
    EXPECT_EQ(Holds(screens[1], "THIS WILL OVERWRITE THE CURRENT PROGS.DAT."), c.shown);
    EXPECT_EQ(tree.Exists("qcc.log"), !c.shown);

    if (c.game.empty()) {
      EXPECT_FALSE(tree.Exists("quake.log"));
    } else {
      Call call = {tree.Path("quake")};
      call.insert(call.end(), c.game.begin(), c.game.end());
      EXPECT_EQ(Calls(tree, "quake.log"), std::vector<Call>{call});
    }
    std::string testScreen;
    for (const std::string& screen : screens) {
      if (Holds(screen, "Enter choice: T")) testScreen = screen;
    }
    if (!c.refusal.empty()) {
      EXPECT_EQ(Tail(Lines(testScreen), 3), (Strings{"Enter choice: T", c.refusal, kTestPrompt})) << testScreen;
    } else if (!c.shown) {
      EXPECT_EQ(Tail(Lines(testScreen), 3),
                (Strings{"There is no PROGS.DAT in this directory.", "Compile before you run QUAKE.", kTestPrompt}));
    } else {
      EXPECT_EQ(Tail(Lines(testScreen), 1), Strings{"Enter choice: T"});
    }
    // The next pass looks in the patch directory again.
    EXPECT_EQ(StatusLine(screens[screens.size() - 2]), StatusLine(screens[1]));
  }
}
