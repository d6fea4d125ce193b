#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/dos_tree.h"
#include "support/menu_world.h"

namespace {

using Call = std::vector<std::string>;
using Clock = std::chrono::steady_clock;

const std::string kEditPrompt = "Please enter QC file you wish to edit: ";
// Names stand right-aligned in columns of ten: six blanks and DEFS, three blanks and WEAPONS.
// Without a PROGS.DAT its status line is left out altogether, not shown blank.
const std::vector<std::string> kTwoNamesNoDat = Join({"Available .QC Files: ", "      DEFS   WEAPONS", "", ""}, {});

TEST(ToolEdit, AcceptsATableNameInAnyCaseOnly) {
  DosTree tree;
  AddMenuWorld(tree);
  // Three answers to one prompt: "WEAPONS.QC" fails for its extension, " weapons" for its leading
  // blank, and "weapons" is taken although the menu shows capitals. A refused answer asks again on
  // the same screen, hence four screens in all.
  TalmexResult result = RunTalmex(MenuRun(tree, "E\rWEAPONS.QC\r weapons\rweapons\rQ\r"));
  ASSERT_EQ(result.exitCode, 0) << result.out;
  std::vector<std::string> screens = Screens(result.out);
  ASSERT_EQ(screens.size(), 4u) << result.out;
  EXPECT_EQ(Lines(screens[1]), Join(kTwoNamesNoDat, Join(MenuTail("E"), {
                                                                      kEditPrompt + "WEAPONS.QC",
                                                                      "Incorrect QC File...",
                                                                      "",
                                                                      kEditPrompt + " weapons",
                                                                      "Incorrect QC File...",
                                                                      "",
                                                                      kEditPrompt + "weapons",
                                                                      "",
                                                                  })));
  // The editor gets the name with its extension, in the host's lower-case spelling.
  EXPECT_EQ(Calls(tree, "edit.log"), (std::vector<Call>{Call{tree.Path("quake/mymod"), "weapons.qc"}}));
}

TEST(ToolEdit, NoNamesAcceptsOnlyTheEmptyAnswer) {
  DosTree tree;
  AddMenuWorld(tree, {});
  // With an empty table "defs" is refused like any unknown name; the empty answer then leads back
  // to the menu without starting the editor.
  TalmexResult result = RunTalmex(MenuRun(tree, "e\rdefs\r\rQ\r"));
  ASSERT_EQ(result.exitCode, 0) << result.out;
  std::vector<std::string> screens = Screens(result.out);
  ASSERT_EQ(screens.size(), 4u) << result.out;
  EXPECT_EQ(Tail(Lines(screens[1]), 6), (std::vector<std::string>{"Enter choice: e", kEditPrompt + "defs",
                                                                   "Incorrect QC File...", "", kEditPrompt, ""}));
  EXPECT_FALSE(tree.Exists("edit.log"));
}

// The editor stand-in saves the file it was given, as an editor would.
// Enter alone at the name leaves "N": a line ".qc" would break the next
// compile.
TEST(ToolNew, EditsAppendsAndRescans) {
  DosTree tree;
  AddMenuWorld(tree);
  tree.Tool("tools/EDIT.COM", RecorderBody(tree, "edit.log") + "\n[ -n \"$1\" ] && touch \"$1\"");
  // An end mark of an older editor: the append goes in its place.
  const std::string source = "progs.dat\r\ndefs.qc\r\nweapons.qc\r\n";
  tree.File("quake/mymod/progs.src", source + "\x1a");
  TalmexResult result = RunTalmex(MenuRun(tree, "M\rN\rmymod\rN\r\rQ\r"));
  ASSERT_EQ(result.exitCode, 0) << result.out;

  std::string patch = tree.Path("quake/mymod");
  EXPECT_EQ(Calls(tree, "edit.log"),
            (std::vector<Call>{Call{patch, "progs.src"}, Call{patch, "mymod.QC"}}));
  EXPECT_EQ(tree.Read("quake/mymod/progs.src"), source + "mymod.qc\r\n");

  std::vector<std::string> screens = Screens(result.out);
  ASSERT_EQ(screens.size(), 6u) << result.out;
  const std::vector<std::string> scanOfThree = {"Searching for .QC files....", "Reading: DEFS.QC", "Reading: WEAPONS.QC",
                                                "Reading: MYMOD.QC"};
  EXPECT_EQ(Tail(Lines(screens[2]), 6),
            Join({"Enter choice: N", "New name (do not add .QC): mymod"}, scanOfThree));
  const std::vector<std::string> threeNames = {"Available .QC Files: ", "      DEFS     MYMOD   WEAPONS", "", ""};
  EXPECT_EQ(Lines(screens[3]), Join(threeNames, Join(MenuTail("N"), {"New name (do not add .QC): "})));
  EXPECT_EQ(Lines(screens[4]), Join(threeNames, MenuTail("Q")));
}

// Real source lists end their lines either way, and often the last line
// has none: the new line comes on a line of its own, ended as the file's
// lines are, so that the last name stays whole and the new one is seen.
TEST(ToolNew, AppendedLineEndsAsTheFilesLinesDo) {
  // When the last line has no end, one is written first, of the kind used earlier in the file:
  // "defs.qc\nweapons.qc" gets "\n" and then "extra.qc\n". An empty file has no line to copy from
  // and gets CR LF.
  struct Case {
    const char* what;
    std::string before, after;
  } cases[] = {
      {"CR LF", "defs.qc\r\nweapons.qc\r\n", "defs.qc\r\nweapons.qc\r\nextra.qc\r\n"},
      {"LF", "defs.qc\nweapons.qc\n", "defs.qc\nweapons.qc\nextra.qc\n"},
      {"LF, no last line end", "defs.qc\nweapons.qc", "defs.qc\nweapons.qc\nextra.qc\n"},
      {"CR LF, no last line end", "defs.qc\r\nweapons.qc", "defs.qc\r\nweapons.qc\r\nextra.qc\r\n"},
      {"CR LF and an end mark", "defs.qc\r\nweapons.qc\x1a", "defs.qc\r\nweapons.qc\r\nextra.qc\r\n"},
      {"empty", "", "extra.qc\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DosTree tree;
    AddMenuWorld(tree);
    tree.Tool("tools/EDIT.COM", "touch \"$1\"");
    tree.File("quake/mymod/progs.src", c.before);
    TalmexResult result = RunTalmex(MenuRun(tree, "N\rextra\rQ\r"));
    ASSERT_EQ(result.exitCode, 0) << result.out;
    EXPECT_EQ(tree.Read("quake/mymod/progs.src"), c.after);
    std::vector<std::string> screens = Screens(result.out);
    // Guards the size() - 2 below, which would wrap around with fewer than two screens.
    ASSERT_GE(screens.size(), 2u) << result.out;
    EXPECT_EQ(Lines(screens[screens.size() - 2])[1],
              c.before.empty() ? "     EXTRA" : "      DEFS     EXTRA   WEAPONS");
  }
}

TEST(ToolCompile, WithoutProgsDatNoQuestionNoPause) {
  DosTree tree;
  AddMenuWorld(tree);
  auto start = Clock::now();
  TalmexResult result = RunTalmex(MenuRun(tree, "C\rQ\r"));
  // Five seconds is well under the ten-second pause that the overwrite test measures, so a pause
  // here would fail.
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
  ASSERT_EQ(result.exitCode, 0) << result.out;
  std::vector<std::string> screens = Screens(result.out);
  // The compile has a screen to itself: before the menu, menu with C, compiler, menu with Q, and
  // the end.
  ASSERT_EQ(screens.size(), 5u) << result.out;
  EXPECT_EQ(Lines(screens[1]), Join(kTwoNamesNoDat, MenuTail("C")));
  EXPECT_EQ(Lines(screens[2]), std::vector<std::string>{"Running QuakeC Compilier..."});
  EXPECT_EQ(Calls(tree, "qcc.log"), std::vector<Call>{Call{tree.Path("quake/mymod")}});
}

TEST(ToolCompile, OverwriteAskedAndOnlyYesCompiles) {
  DosTree tree;
  AddMenuWorld(tree);
  tree.File("quake/mymod/PROGS.DAT", "old");
  auto start = Clock::now();
  // Four compile attempts answered "n", "x", nothing and "yes". Each refusal costs one screen, 1
  // to 3; screen 4 holds the "yes", 5 the compiler, 6 the menu with Q and 7 the end.
  TalmexResult result = RunTalmex(MenuRun(tree, "C\rn\rc\rx\rC\r\rC\ryes\rQ\r"));
  auto took = Clock::now() - start;
  ASSERT_EQ(result.exitCode, 0) << result.out;
  std::vector<std::string> screens = Screens(result.out);
  ASSERT_EQ(screens.size(), 8u) << result.out;
  // The choice as typed, since the prompt echoes its case, and the answer that must not compile.
  const std::vector<std::pair<std::string, std::string>> refusals = {{"C", "n"}, {"c", "x"}, {"C", ""}};
  for (std::size_t i = 0; i < refusals.size(); i++) {
    EXPECT_EQ(Tail(Lines(screens[1 + i]), 4),
              (std::vector<std::string>{"Enter choice: " + refusals[i].first, "",
                                        "THIS WILL OVERWRITE THE CURRENT PROGS.DAT.",
                                        "Overwrite(Y/N)? " + refusals[i].second}))
        << "pass " << i + 1;
  }
  EXPECT_EQ(Tail(Lines(screens[4]), 1), std::vector<std::string>{"Overwrite(Y/N)? yes"});
  EXPECT_EQ(Lines(screens[5]),
            (std::vector<std::string>{"Running QuakeC Compilier...", "QuakeC Compilier finished..."}));
  // One logged call for four attempts: the refusals started nothing.
  EXPECT_EQ(Calls(tree, "qcc.log"), std::vector<Call>{Call{tree.Path("quake/mymod")}});
  // The ten seconds for reading the compiler's output, also in FastStart.
  EXPECT_GE(took, std::chrono::seconds(10));
  // One pause fits below this bound; pausing after the three refusals as well would take 40
  // seconds.
  EXPECT_LT(took, std::chrono::seconds(25));
}

// Found at start-up, since a search only asks for an ordinary file, but
// the program start is refused.
TEST(ToolCompile, CompilerThatCannotStart) {
  DosTree tree;
  AddMenuWorld(tree);
  // Without an execute bit the file is still found, but execve refuses it, even for root.
  chmod(tree.Path("tools/QCCDOS.EXE").c_str(), 0644);
  TalmexResult result = RunTalmex(MenuRun(tree, "C\rQ\r"));
  ASSERT_EQ(result.exitCode, 0) << result.out;
  std::vector<std::string> screens = Screens(result.out);
  ASSERT_EQ(screens.size(), 5u) << result.out;
  // The refused start leaves no message on the screen, and the shell goes on to the next menu with
  // the same names.
  EXPECT_EQ(Lines(screens[2]), std::vector<std::string>{"Running QuakeC Compilier..."});
  EXPECT_EQ(Lines(screens[3]), Join(kTwoNamesNoDat, MenuTail("Q")));
  EXPECT_FALSE(tree.Exists("qcc.log"));
}

// The layer hands a word naming an existing entry over in its host
// spelling, so the patch directories are lower case on the host.
TEST(ToolTest, QuakeRunsInTheQuakeDirectoryWithThePatchName) {
  for (const char* patch : {"mymod", "mod_2"}) {
    DosTree tree;
    AddMenuWorld(tree);
    // AddMenuWorld has already made mymod, so only the other patch needs adding.
    if (std::string(patch) != "mymod") AddPatch(tree, std::string("quake/") + patch, {"defs", "weapons"});
    std::string dir = std::string("quake/") + patch;
    tree.File(dir + "/PROGS.DAT", std::string(512, 'x'));
    // The time is meant in kZone: 09:07:30 there is stored as 06:07:30 UTC. The status line must
    // show 09:07, with the seconds dropped, the month unpadded and the day in two digits.
    StampLocal(tree, dir + "/PROGS.DAT", 1980, 8, 5, 9, 7, 30);
    // M afterwards shows which directory the game left current.
    TalmexResult result = RunTalmex(MenuRun(tree, "t\rM\rQ\r", patch));
    ASSERT_EQ(result.exitCode, 0) << result.out;
    std::vector<std::string> screens = Screens(result.out);
    ASSERT_EQ(screens.size(), 5u) << result.out;
    const std::vector<std::string> pass = {"Available .QC Files: ", "      DEFS   WEAPONS", "",
                                           "PROGS.DAT (512 bytes) last modified on 8-05-1980 at 09:07", ""};
    // Nothing is written before the game starts.
    EXPECT_EQ(Lines(screens[1]), Join(pass, MenuTail("t"))) << patch;
    EXPECT_EQ(Lines(screens[2]), Join(pass, MenuTail("M"))) << patch;
    // The game starts one level up, in QUAKE, with the bare patch name behind -game. The editor
    // call that follows is logged in the patch directory, so the shell has gone back there.
    EXPECT_EQ(Calls(tree, "quake.log"), (std::vector<Call>{Call{tree.Path("quake"), "-game", patch}})) << patch;
    EXPECT_EQ(Calls(tree, "edit.log"), (std::vector<Call>{Call{tree.Path(dir), "progs.src"}})) << patch;
  }
}

TEST(ToolTest, WithoutProgsDatNothingStarts) {
  DosTree tree;
  AddMenuWorld(tree);
  // The second Enter answers the "Press <ENTER>" line; the menu then returns for Q.
  TalmexResult result = RunTalmex(MenuRun(tree, "T\r\rQ\r"));
  ASSERT_EQ(result.exitCode, 0) << result.out;
  std::vector<std::string> screens = Screens(result.out);
  ASSERT_EQ(screens.size(), 4u) << result.out;
  EXPECT_EQ(Lines(screens[1]),
            Join(kTwoNamesNoDat, Join(MenuTail("T"), {"There is no PROGS.DAT in this directory.",
                                                      "Compile before you run QUAKE.",
                                                      "Press <ENTER> to return to the menu..."})));
  EXPECT_FALSE(tree.Exists("quake.log"));
}

// After a compile of this run that failed, "T" asks before it starts the
// older PROGS.DAT, naming its time; after one that succeeded it starts the
// game at once, as it does for the output of another patch. The compiler
// stand-in leaves a PROGS.DAT of 1980 (so that "C" asks nothing first) and
// ends as the case says.
TEST(ToolTest, AfterAFailedCompileAsksBeforeTheOlderProgsDat) {
  const std::string question = "The last compile failed: the game would run the PROGS.DAT of 8-05-1980 at 09:07.";
  struct Case {
    const char* what;
    std::string end;   // how the compiler ends
    std::string keys;  // after the patch prompt
    std::vector<std::string> asked;  // the lines after "Enter choice: T"; empty: none
    bool runs;
  } cases[] = {
      {"built", "exit 0", "C\rT\rQ\r", {}, true},
      {"failed, N", "exit 1", "C\rT\rn\rQ\r", {"", question, "Run it anyway(Y/N)? n"}, false},
      {"failed, Enter", "exit 2", "C\rT\r\rQ\r", {"", question, "Run it anyway(Y/N)? "}, false},
      {"failed, yes", "exit 1", "C\rt\ryes\rQ\r", {"", question, "Run it anyway(Y/N)? yes"}, true},
      {"killed", "kill -KILL $$", "C\rT\rn\rQ\r", {"", question, "Run it anyway(Y/N)? n"}, false},
      {"failed, then another patch", "exit 1", "C\rW\rother\rT\rQ\r", {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DosTree tree;
    AddMenuWorld(tree);
    AddPatch(tree, "quake/other", {"defs", "weapons"});
    tree.File("quake/other/PROGS.DAT", "other");
    tree.Tool("tools/QCCDOS.EXE", RecorderBody(tree, "qcc.log") +
                                      "\nprintf old > PROGS.DAT\ntouch -d '1980-08-05 09:07:30' PROGS.DAT\n" + c.end);
    TalmexResult result = RunTalmex(MenuRun(tree, c.keys));
    ASSERT_EQ(result.exitCode, 0) << result.out;
    ASSERT_EQ(Calls(tree, "qcc.log").size(), 1u) << result.out;
    std::string testScreen;
    for (const std::string& screen : Screens(result.out)) {
      for (const char* choice : {"Enter choice: T", "Enter choice: t"}) {
        if (screen.find(choice) != std::string::npos) testScreen = screen;
      }
    }
    std::vector<std::string> lines = Lines(testScreen);
    auto choice = std::find_if(lines.begin(), lines.end(),
                               [](const std::string& line) { return line.rfind("Enter choice: ", 0) == 0; });
    ASSERT_NE(choice, lines.end()) << result.out;
    EXPECT_EQ(std::vector<std::string>(choice + 1, lines.end()), c.asked) << testScreen;
    std::string game = c.keys.find("other") != std::string::npos ? "other" : "mymod";
    std::vector<Call> started;
    if (c.runs) started.push_back(Call{tree.Path("quake"), "-game", game});
    EXPECT_EQ(Calls(tree, "quake.log"), started);
    // The menu comes back at once: N needs no Enter.
    EXPECT_EQ(result.out.find("Press <ENTER>"), std::string::npos) << result.out;
  }
}

// A small patch of our own, compiled by the real fteqcc behind QCCDOS.EXE.
TEST(ToolCompile, RealCompileShowsTheNewProgsDat) {
  struct stat fteqcc;
  if (stat("/usr/bin/fteqcc", &fteqcc) != 0) GTEST_SKIP() << "fteqcc is not installed";
  DosTree tree;
  // No names, so that the patch directory starts with nothing but a short PROGS.SRC, which the
  // next line replaces.
  AddMenuWorld(tree, {});
  // The empty second line is deliberate input: the scan and the compiler both have to pass over it
  // and still find three files.
  tree.File("quake/mymod/progs.src", "progs.dat\r\n\r\ndefs.qc\r\nsubs.qc\r\nworld.qc\r\n");
  tree.File("quake/mymod/defs.qc",
            "entity self;\nentity other;\nentity world;\nfloat time;\nvoid end_sys_globals;\n"
            ".float modelindex;\n.vector origin;\n.float health;\nvoid end_sys_fields;\n"
            "void(string s) dprint = #25;\n");
  tree.File("quake/mymod/subs.qc", "void(float amount) Heal = {\n\tself.health = self.health + amount;\n};\n");
  tree.File("quake/mymod/world.qc",
            "void() main = {\n\tdprint(\"hello\\n\");\n};\n"
            "void() worldspawn = {\n\tHeal(10);\n\tmain();\n};\n");
  // The shell passes no argument, so fteqcc finds progs.src by itself in the directory it is
  // started in, the patch's. Its output goes to the screen that is checked below.
  tree.Tool("tools/QCCDOS.EXE", "exec /usr/bin/fteqcc");
  TalmexResult result = RunTalmex(MenuRun(tree, "C\rQ\r"));
  ASSERT_EQ(result.exitCode, 0) << result.out;
  std::vector<std::string> screens = Screens(result.out);
  ASSERT_EQ(screens.size(), 5u) << result.out;
  EXPECT_EQ(Lines(screens[1]), Join({"Available .QC Files: ", "      DEFS      SUBS     WORLD", "", ""}, MenuTail("C")));

  std::string compilerOutput = screens[2];
  EXPECT_EQ(compilerOutput.rfind("Running QuakeC Compilier...\r\n", 0), 0u) << compilerOutput;
  EXPECT_NE(compilerOutput.find("Compile Complete"), std::string::npos) << compilerOutput;
  EXPECT_EQ(compilerOutput.find("error"), std::string::npos) << compilerOutput;

  struct stat progs;
  ASSERT_EQ(stat(tree.Path("quake/mymod/progs.dat").c_str(), &progs), 0);
  // A Quake progs file begins with its version, 6.
  EXPECT_EQ(tree.Read("quake/mymod/progs.dat").substr(0, 4), std::string("\x06\0\0\0", 4));
  // Adding the offset and then reading the sum as UTC gives the wall clock of kZone without
  // changing the time zone of the test process.
  time_t local = progs.st_mtime + kZoneOffset;
  std::tm when;
  gmtime_r(&local, &when);
  char status[96];
  // The expected line is built from the file's real size and time, since neither is known before
  // the compile.
  std::snprintf(status, sizeof status, "PROGS.DAT (%lld bytes) last modified on %d-%02d-%d at %02d:%02d",
                static_cast<long long>(progs.st_size), when.tm_mon + 1, when.tm_mday, when.tm_year + 1900,
                when.tm_hour, when.tm_min);
  EXPECT_EQ(Lines(screens[3]),
            Join({"Available .QC Files: ", "      DEFS      SUBS     WORLD", "", status, ""}, MenuTail("Q")));
}

}  // namespace

// Enter alone or blanks alone at "N" name no file: nothing is edited or
// added to the list.
TEST(ToolNew, AnEmptyOrBlankNameLeaves) {
  for (std::string typed : {"", "   ", "\t"}) {
    SCOPED_TRACE("[" + typed + "]");
    DosTree tree;
    AddMenuWorld(tree);
    const std::string source = "progs.dat\r\ndefs.qc\r\nweapons.qc\r\n";
    tree.File("quake/mymod/progs.src", source);
    TalmexResult result = RunTalmex(MenuRun(tree, "N\r" + typed + "\rQ\r"));
    ASSERT_EQ(result.exitCode, 0) << result.out;
    EXPECT_EQ(tree.Read("quake/mymod/progs.src"), source);
    EXPECT_FALSE(tree.Exists("edit.log"));
  }
}

// "?" at the edit prompt lists every name of the table, here at once as
// output to a pipe has no rows, and asks again.
TEST(ToolEdit, AQuestionMarkListsEveryName) {
  DosTree tree;
  AddMenuWorld(tree);
  TalmexResult result = RunTalmex(MenuRun(tree, "E\r?\rdefs\rQ\r"));
  ASSERT_EQ(result.exitCode, 0) << result.out;
  std::vector<std::string> screens = Screens(result.out);
  ASSERT_EQ(screens.size(), 5u) << result.out;
  EXPECT_EQ(Lines(screens[2]), (std::vector<std::string>{"Available .QC Files: ", "      DEFS   WEAPONS",
                                                         kEditPrompt + "defs", ""}));
  EXPECT_EQ(Calls(tree, "edit.log"), (std::vector<Call>{Call{tree.Path("quake/mymod"), "defs.qc"}}));
}
