// The layouts of real QuakeC code bases: the output named elsewhere than
// PROGS.DAT in the patch directory, sources below the patch directory,
// fteqcc's list syntax, and the source folder of a game directory.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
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
    if (line.find(" bytes) last modified on ") != std::string::npos) return line;
  }
  return "";
}

// Rows of one line of our own put back together: a row that ends in a
// backslash goes on that path, any other after the blank its break took.
std::string Joined(const Strings& rows) {
  std::string line;
  for (const std::string& row : rows) {
    if (!line.empty() && line.back() != '\\') line += ' ';
    line += row;
  }
  return line;
}

// The rows between two lines of a screen.
Strings RowsBetween(const Strings& rows, const std::string& after, const std::string& before) {
  auto from = std::find(rows.begin(), rows.end(), after);
  auto to = std::find(from, rows.end(), before);
  return from == rows.end() ? Strings{} : Strings(from + 1, to);
}

bool Holds(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

// The names "list" shows, up to the empty line after them.
Strings ListedPatches(const std::string& out) {
  Strings lines = Lines(out), listed;
  auto heading = std::find(lines.begin(), lines.end(), "The following are valid QuakeC Patches:");
  if (heading == lines.end()) return listed;
  for (auto line = heading + 1; line != lines.end() && !line->empty(); ++line) listed.push_back(*line);
  return listed;
}

// A folder of QuakeC sources below the tree: its PROGS.SRC and the one
// QC file that names.
void AddSources(const DosTree& tree, const std::string& dir, const std::string& progsSrc) {
  tree.File(dir + "/progs.src", progsSrc);
  tree.File(dir + "/defs.qc", "void() main = {};\n");
}

}  // namespace

// The status line, the question of "C" and "T" follow the file that
// PROGS.SRC names as the compiler's output. The status line names it; "T"
// runs the game directory an output at its top belongs to, the client's
// and menu's progs as the server's, and refuses any other with what would
// make a game load it.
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
       "quake/progs.dat", true, {},
       "No game loads C:\\QUAKE\\PROGS.DAT: it lies in no directory below C:\\QUAKE. Make PROGS.SRC write "
       "progs.dat, or copy the file to C:\\QUAKE\\MYMOD\\PROGS.DAT."},
      {"..\\progs.dat", "mymod", "..\\progs.dat\r\ndefs.qc\r\n", "quake/progs.dat", true, {},
       "No game loads C:\\QUAKE\\PROGS.DAT: it lies in no directory below C:\\QUAKE. Make PROGS.SRC write "
       "progs.dat, or copy the file to C:\\QUAKE\\MYMOD\\PROGS.DAT."},
      {"outside the Quake directory", "mymod", "../../progs.dat\r\ndefs.qc\r\n", "progs.dat", true, {},
       "No game loads C:\\PROGS.DAT: it lies in no directory below C:\\QUAKE. Make PROGS.SRC write progs.dat, "
       "or copy the file to C:\\QUAKE\\MYMOD\\PROGS.DAT."},
      {"../progs.dat not compiled yet, an old PROGS.DAT beside the sources", "mymod", "../progs.dat\r\ndefs.qc\r\n",
       "quake/mymod/PROGS.DAT", false, {}, ""},
      {"past the drive's root: nothing there", "mymod", "../../../../progs.dat\r\ndefs.qc\r\n",
       "quake/mymod/PROGS.DAT", false, {}, ""},
      {"qwprogs.dat is no QC file, and a QuakeWorld server's", "mymod", "qwprogs.dat\ndefs.qc\n",
       "quake/mymod/qwprogs.dat", true, {"-game", "mymod", "-quakeworld"}, ""},
      {"qwtest.dat: only QWPROGS.DAT is a QuakeWorld server's", "mymod", "qwtest.dat\ndefs.qc\n",
       "quake/mymod/qwtest.dat", true, {},
       "No game loads C:\\QUAKE\\MYMOD\\QWTEST.DAT: -game mymod loads C:\\QUAKE\\MYMOD\\PROGS.DAT. Make PROGS.SRC "
       "write progs.dat, or copy the file there."},
      {"#output wins over the first line, and no game loads it", "mymod",
       "../progs.dat\n#output \"out/Game.dat\"\ndefs.qc\n", "quake/mymod/out/game.dat", true, {},
       "No game loads C:\\QUAKE\\MYMOD\\OUT\\GAME.DAT: -game mymod loads C:\\QUAKE\\MYMOD\\PROGS.DAT. Make "
       "PROGS.SRC write progs.dat, or copy the file there."},
      {"another name in the game directory", "mymod", "mymod.dat\ndefs.qc\n", "quake/mymod/mymod.dat", true, {},
       "No game loads C:\\QUAKE\\MYMOD\\MYMOD.DAT: -game mymod loads C:\\QUAKE\\MYMOD\\PROGS.DAT. Make "
       "PROGS.SRC write progs.dat, or copy the file there."},
      {"a refusal whose first row takes every column", "mymod", "abc.dat\ndefs.qc\n", "quake/mymod/abc.dat", true, {},
       "No game loads C:\\QUAKE\\MYMOD\\ABC.DAT: -game mymod loads C:\\QUAKE\\MYMOD\\PROGS.DAT. Make PROGS.SRC "
       "write progs.dat, or copy the file there."},
      {"another folder of the game directory: -game would load an older progs", "rerel\\quakec_ctf",
       "../qsrc/ctf/progs.dat\ndefs.qc\n", "quake/rerel/qsrc/ctf/progs.dat", true, {},
       "No game loads C:\\QUAKE\\REREL\\QSRC\\CTF\\PROGS.DAT: -game rerel loads C:\\QUAKE\\REREL\\PROGS.DAT. "
       "Make PROGS.SRC write ..\\progs.dat, or copy the file there."},
      {"qwprogs.dat deeper in the game directory", "frogbot\\src", "../Release/qw/qwprogs.dat\ndefs.qc\n",
       "quake/frogbot/Release/qw/qwprogs.dat", true, {},
       "No game loads C:\\QUAKE\\FROGBOT\\RELEASE\\QW\\QWPROGS.DAT: -game frogbot loads "
       "C:\\QUAKE\\FROGBOT\\QWPROGS.DAT. Make PROGS.SRC write ..\\qwprogs.dat, or copy the file there."},
      {"../qwprogs.dat from a source folder", "mymod\\src", "../qwprogs.dat\ndefs.qc\n", "quake/mymod/qwprogs.dat",
       true, {"-game", "mymod", "-quakeworld"}, ""},
      {"qwprogs.dat in the Quake directory", "mymod", "../qwprogs.dat\ndefs.qc\n", "quake/qwprogs.dat", true, {},
       "No game loads C:\\QUAKE\\QWPROGS.DAT: it lies in no directory below C:\\QUAKE. Make PROGS.SRC write "
       "qwprogs.dat, or copy the file to C:\\QUAKE\\MYMOD\\QWPROGS.DAT."},
      {"../csprogs.dat from a source folder: the client's progs beside the server's", "mymod\\src",
       "../csprogs.dat\ndefs.qc\n", "quake/mymod/csprogs.dat", true, {"-game", "mymod"}, ""},
      {"menu.dat at the top of the game directory", "mymod", "menu.dat\ndefs.qc\n", "quake/mymod/menu.dat", true,
       {"-game", "mymod"}, ""},
      {"#output of a menu.dat, in capitals, from two folders down", "mymod\\src\\menu",
       "#output \"../../MENU.DAT\"\n#include \"defs.qc\"\n", "quake/mymod/MENU.DAT", true, {"-game", "mymod"}, ""},
      {"csprogs.dat in a source folder, which no game reads", "mymod\\src", "csprogs.dat\ndefs.qc\n",
       "quake/mymod/src/csprogs.dat", true, {},
       "No game loads C:\\QUAKE\\MYMOD\\SRC\\CSPROGS.DAT: -game mymod loads C:\\QUAKE\\MYMOD\\CSPROGS.DAT. "
       "Make PROGS.SRC write ..\\csprogs.dat, or copy the file there."},
      {"menu.dat in the Quake directory", "mymod\\src", "../../menu.dat\ndefs.qc\n", "quake/menu.dat", true, {},
       "No game loads C:\\QUAKE\\MENU.DAT: it lies in no directory below C:\\QUAKE. Make PROGS.SRC write "
       "..\\menu.dat, or copy the file to C:\\QUAKE\\MYMOD\\MENU.DAT."},
      {"nested source folder with ../progs.dat", "mymod\\src", "../progs.dat\r\ndefs.qc\r\n",
       "quake/mymod/progs.dat", true, {"-game", "mymod"}, ""},
      {"nested, a comment and a blank line before ../progs.dat", "mymod\\src",
       "// the mod\r\n\r\n../progs.dat\r\ndefs.qc\r\n", "quake/mymod/progs.dat", true, {"-game", "mymod"}, ""},
      {"nested, a blank line before ../progs.dat", "mymod\\src", "\r\n../progs.dat\r\ndefs.qc\r\n",
       "quake/mymod/progs.dat", true, {"-game", "mymod"}, ""},
      {"nested, #output to the game directory", "mymod\\src", "#output \"../progs.dat\"\n#include \"defs.qc\"\n",
       "quake/mymod/progs.dat", true, {"-game", "mymod"}, ""},
      {"an output chosen under #ifdef: the branch the list's own defines take", "mymod\\src",
       "#ifdef FTE\n#pragma progs_dat \"../fte/qwprogs.dat\"\n#else\n#pragma progs_dat \"../progs.dat\"\n#endif\n"
       "#include \"defs.qc\"\n",
       "quake/mymod/progs.dat", true, {"-game", "mymod"}, ""},
      {"a #define before it takes the other branch", "mymod\\src",
       "#define FTE\n#ifdef FTE\n#pragma progs_dat \"../qwprogs.dat\"\n#else\n#pragma progs_dat \"../progs.dat\"\n"
       "#endif\n#include \"defs.qc\"\n",
       "quake/mymod/qwprogs.dat", true, {"-game", "mymod", "-quakeworld"}, ""},
      {"of two output lines the compiler takes the last", "mymod\\src",
       "#pragma progs_dat \"../qwprogs.dat\"\n#pragma progs_dat \"../progs.dat\"\n#include \"defs.qc\"\n",
       "quake/mymod/progs.dat", true, {"-game", "mymod"}, ""},
      {"nested, progs.dat first: in a source folder, which no game reads", "mymod\\src",
       "progs.dat\r\ndefs.qc\r\n", "quake/mymod/src/progs.dat", true, {},
       "No game loads C:\\QUAKE\\MYMOD\\SRC\\PROGS.DAT: -game mymod loads C:\\QUAKE\\MYMOD\\PROGS.DAT. Make "
       "PROGS.SRC write ..\\progs.dat, or copy the file there."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DosTree tree;
    AddMenuWorld(tree, {});
    std::string patchDir = "quake/" + c.patch;
    for (char& ch : patchDir) ch = ch == '\\' ? '/' : ch;
    AddSources(tree, patchDir, c.progsSrc);
    if (!c.dat.empty()) tree.File(c.dat, "abc");
    // As in a repository of several packs: an older build of another one
    // where -game rerel would look.
    if (StartsWith(c.patch, "rerel")) tree.File("quake/rerel/progs.dat", "older");
    TalmexResult result = RunTalmex(MenuRun(tree, "C\rx\rT\r\rQ\r", c.patch));
    ASSERT_EQ(result.exitCode, 0) << result.out;
    std::vector<std::string> screens = Screens(result.out);
    ASSERT_GE(screens.size(), 2u) << result.out;
    // Every scan here is clean: the output line is no QC file.
    EXPECT_FALSE(Holds(result.out, "ERROR(S)")) << result.out;
    std::string name = c.dat.substr(c.dat.rfind('/') + 1);
    for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(StatusLine(screens[1]).substr(0, name.size() + 11), c.shown ? name + " (3 bytes) " : "");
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
      Strings rows = RowsBetween(Lines(testScreen), "Enter choice: T", kTestPrompt);
      EXPECT_EQ(Joined(rows), c.refusal) << testScreen;
      for (const std::string& row : rows) EXPECT_LE(row.size(), 80u) << row;
      EXPECT_EQ(Tail(Lines(testScreen), 1), Strings{kTestPrompt});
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

// A Quake directory that is a drive's root (Q: mapped onto it) ends with
// its backslash already: the game directory of a nested output is found
// below it all the same.
TEST(PatchLayouts, QuakeDirectoryAtADrivesRoot) {
  DosTree tree;
  AddMenuWorld(tree, {});
  std::filesystem::remove(tree.Path("quake/mymod/progs.src"));
  AddSources(tree, "quake/mymod/src", "../progs.dat\ndefs.qc\n");
  tree.File("quake/mymod/progs.dat", "abc");
  TalmexRun run = MenuRun(tree, "T\rQ\r", "mymod\\src");
  run.drives = "Q=" + tree.Path("quake") + ";T=" + tree.Path("tools");
  TalmexResult result = RunTalmex(run);
  ASSERT_EQ(result.exitCode, 0) << result.out;
  EXPECT_EQ(tree.Read("quake/TALMEX.INI"), "Q:\\\r\nQ:\\MYMOD\\SRC\r\n");
  EXPECT_FALSE(Holds(result.out, "No game loads")) << result.out;
  EXPECT_EQ(Calls(tree, "quake.log"), (std::vector<Call>{{tree.Path("quake"), "-game", "mymod"}}));
}

// A qwprogs.dat at the top of the game directory, through the real game
// bridge: a QuakeWorld server (a stand-in for mvdsv, first on PATH) gets
// the patch and the words that keep it from a master server, the NetQuake
// engine beside it nothing.
TEST(PatchLayouts, QuakeWorldOutputThroughTheGameBridge) {
  DosTree tree;
  AddMenuWorld(tree, {});
  std::filesystem::copy_file(std::string(TALMEX_TOOLS_DIR) + "/QUAKE.EXE", tree.Path("quake/QUAKE.EXE"),
                             std::filesystem::copy_options::overwrite_existing);
  tree.Tool("bin/mvdsv", RecorderBody(tree, "qw.log"));
  tree.Tool("bin/darkplaces", RecorderBody(tree, "nq.log"));
  AddSources(tree, "quake/mymod/src", "../qwprogs.dat\ndefs.qc\n");
  std::filesystem::remove(tree.Path("quake/mymod/progs.src"));
  tree.File("quake/mymod/qwprogs.dat", "abc");
  TalmexRun run = MenuRun(tree, "T\rQ\r");
  run.path = tree.Path("bin") + ":" + run.path;
  TalmexResult result = RunTalmex(run);
  ASSERT_EQ(result.exitCode, 0) << result.out;
  EXPECT_EQ(Calls(tree, "qw.log"),
            (std::vector<Call>{
                {tree.Path("quake"), "-basedir", tree.Path("quake"), "-game", "mymod", "+setmaster", "none"}}))
      << result.out;
  EXPECT_FALSE(tree.Exists("nq.log"));
}

namespace {

// The lines of the scan at start-up, after its heading.
Strings ScanLines(const TalmexResult& result) {
  Strings scan;
  bool in = false;
  for (const std::string& line : Lines(result.out)) {
    if (line == "QC files read...") break;
    if (in) scan.push_back(line);
    if (line == "Searching for .QC files....") in = true;
  }
  return scan;
}

// The QC file names of the last menu screen, in the order shown.
Strings LastMenuNames(const std::string& out) {
  constexpr std::string_view kHeading = "Available .QC Files: \r\n";
  std::size_t at = out.rfind(kHeading);
  if (at == std::string::npos) return {};
  std::string rest = out.substr(at + kHeading.size());
  // The status line names the output's own file: PROGS.DAT, CSPROGS.DAT, ...
  std::size_t status = rest.find(".DAT (");
  if (status != std::string::npos) status = rest.rfind('\n', status);
  rest = rest.substr(0, std::min(status, rest.find("<E>dit")));
  Strings names;
  std::size_t i = 0;
  while (true) {
    i = rest.find_first_not_of(" \r\n", i);
    if (i == std::string::npos) break;
    std::size_t end = rest.find_first_of(" \r\n", i);
    names.push_back(rest.substr(i, end - i));
    i = end;
  }
  return names;
}

// A patch MYMOD whose files are given by their host paths below it; a
// trailing "/" makes a directory.
void AddFiles(const DosTree& tree, const std::string& dir, const Strings& files) {
  for (const std::string& name : files) {
    if (name.back() == '/') {
      tree.Dir(dir + "/" + name);
    } else {
      tree.File(dir + "/" + name, "void() f = {};\n");
    }
  }
}

}  // namespace

TEST(PatchLayouts, SourcesBelowThePatchAndFteqccListSyntax) {
  struct Case {
    const char* what;
    std::string progsSrc;
    Strings files;  // below the patch directory
    Strings lines;  // what the scan writes after its heading
    Strings names;  // what the menu then shows
  } cases[] = {
      {"subdirectories with either slash, a comment behind",
       "../progs.dat\ndefs.qc\nmonsters/ogre.qc\nai\\fight.qc\nmonsters/zombie.qc // the slow ones\n",
       {"defs.qc", "monsters/ogre.qc", "ai/fight.qc", "monsters/zombie.qc"},
       {"Reading: DEFS.QC", "Reading: MONSTERS\\OGRE.QC", "Reading: AI\\FIGHT.QC", "Reading: MONSTERS\\ZOMBIE.QC"},
       {"FIGHT", "DEFS", "OGRE", "ZOMBIE"}},
      {"deeper, and host names in any case or long", "progs.dat\r\nAI/Boss/Chthon.qc\r\nweapons_extra/rail.qc\r\n",
       {"ai/boss/chthon.QC", "weapons_extra/rail.qc"},
       {"Reading: AI\\BOSS\\CHTHON.QC", "Reading: WEAPONS_EXTRA\\RAIL.QC"}, {"CHTHON", "RAIL"}},
      {"a name that is not unique shows its path", "a/x.qc\nb/x.qc\nx.qc\nb/x.qc\n",
       {"a/x.qc", "b/x.qc", "x.qc"}, {"Reading: A\\X.QC", "Reading: B\\X.QC", "Reading: X.QC", "Reading: B\\X.QC"},
       {"A\\X", "B\\X", "B\\X", "X"}},
      {"paths as the compiler opens them, where no such file is",
       "monsters/gone.qc\nmonsters/ogre.qc\nmonsters/../defs.qc\nmonsters/?.qc\nmonsters/dir.qc\n../shared/x.qc\n",
       {"monsters/ogre.qc", "defs.qc", "monsters/dir.qc/"},
       {"QC File MONSTERS\\GONE.QC not found.", "Reading: MONSTERS\\OGRE.QC", "Reading: DEFS.QC",
        "QC File MONSTERS\\?.QC not found.", "QC File MONSTERS\\DIR.QC not found.", "QC File ..\\SHARED\\X.QC not found.",
        "FOUND 4 ERROR(S).", "Press <ENTER> to continue."},
       {"DEFS", "OGRE"}},
      {"#include lines; other # lines add nothing",
       "#pragma target fte\n#include \"defs.qc\"\n#include \"monsters/ogre.qc\"\n#define X\n#include \"gone.qc\"\n",
       {"defs.qc", "monsters/ogre.qc"},
       {"Reading: DEFS.QC", "Reading: MONSTERS\\OGRE.QC", "QC File GONE.QC not found.", "FOUND 1 ERROR(S).",
        "Press <ENTER> to continue."},
       {"DEFS", "OGRE"}},
      {"indented entries, a header with its extension, ./ and quoted names",
       "../progs.dat\n\t./defs.qc\n  qsrc/headers/subs.qh\n\"world.qc\" // the map\n",
       {"defs.qc", "qsrc/headers/subs.qh", "world.qc"},
       {"Reading: DEFS.QC", "Reading: QSRC\\HEADERS\\SUBS.QH", "Reading: WORLD.QC"}, {"DEFS", "SUBS.QH", "WORLD"}},
      {"../ from the list's folder",
       "../progs.dat\n../share/weapons.qc\nsub/../defs.qc\n../share/gone.qc\n", {"defs.qc", "sub/", "../share/weapons.qc"},
       {"Reading: ..\\SHARE\\WEAPONS.QC", "Reading: DEFS.QC", "QC File ..\\SHARE\\GONE.QC not found.",
        "FOUND 1 ERROR(S).", "Press <ENTER> to continue."},
       {"WEAPONS", "DEFS"}},
      {"a folder in its host spelling beside its twin in case, as the compiler opens it",
       "progs.dat\nsub/x.qc\n", {"sub/x.qc", "SUB/y.qc"}, {"Reading: SU3ELH~2\\X.QC"}, {"X"}},
      {"the preprocessor decides which entries count",
       "#define SERVER\n#ifdef SERVER\n#includelist\n defs.qc\n#ifndef SERVER\n gone.qc\n#endif\n#endlist\n"
       "#else\n#include \"client.qc\"\n#endif\n#if defined(SERVER) && !defined(MENU) /* both */\n"
       "#include \"world.qc\"\n#elif 1\n#include \"gone.qc\"\n#endif\n#undef SERVER\n#if !defined SERVER || 0\n"
       "#include \"subs.qc\"\n#endif\n",
       {"defs.qc", "client.qc", "world.qc", "subs.qc"},
       {"Reading: DEFS.QC", "Reading: WORLD.QC", "Reading: SUBS.QC"}, {"DEFS", "SUBS", "WORLD"}},
      {"#includelist, indented, with comments and blank lines, CR LF",
       "#pragma PROGS_DAT \"../progs.dat\"\r\n#includelist\r\n\tdefs.qc\r\n\r\n\t// the monsters\r\n  monsters/ogre.qc\r\n"
       "#endlist\r\n\tworld.qc\r\n",
       {"defs.qc", "monsters/ogre.qc", "world.qc"}, {"Reading: DEFS.QC", "Reading: MONSTERS\\OGRE.QC"},
       {"DEFS", "OGRE"}},
      {"#includelist without final line end, then without #endlist; QC code between names nothing",
       "#includelist\ndefs.qc\n#endlist\nsubs.qc\n#includelist\nworld.qc", {"defs.qc", "subs.qc", "world.qc"},
       {"Reading: DEFS.QC", "Reading: WORLD.QC"}, {"DEFS", "WORLD"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DosTree tree;
    AddMenuWorld(tree, {});
    tree.File("quake/mymod/progs.src", c.progsSrc);
    AddFiles(tree, "quake/mymod", c.files);
    TalmexResult result = RunTalmex(MenuRun(tree, "\rQ\r"));
    ASSERT_EQ(result.exitCode, 0) << result.out;
    EXPECT_EQ(ScanLines(result), c.lines) << result.out;
    EXPECT_EQ(LastMenuNames(result.out), c.names) << result.out;
  }
}

// Eight fields of ten columns a row; a path takes two, on one row.
TEST(PatchLayouts, MenuShowsAndEditsFilesBelowThePatch) {
  DosTree tree;
  AddMenuWorld(tree, {});
  tree.File("quake/mymod/progs.src", "progs.dat\na.qc\nb.qc\nc.qc\nd.qc\ne.qc\nf.qc\nmonsters/x.qc\nx.qc\nai/fight.qc\n");
  AddFiles(tree, "quake/mymod", {"a.qc", "b.qc", "c.qc", "d.qc", "e.qc", "f.qc", "monsters/x.qc", "x.qc", "ai/fight.qc"});
  TalmexResult result = RunTalmex(MenuRun(tree, "E\rfight\rE\rmonsters\\X\rE\rMonsters/x\rE\rx\rE\rai\r\rQ\r"));
  ASSERT_EQ(result.exitCode, 0) << result.out;
  std::vector<std::string> screens = Screens(result.out);
  ASSERT_GE(screens.size(), 2u);
  std::string row1, row2;
  for (const char* name : {"A", "FIGHT", "B", "C", "D", "E", "F"}) row1 += std::string(10 - std::string(name).size(), ' ') + name;
  row1 += std::string(10, ' ');
  row2 = std::string(10, ' ') + "MONSTERS\\X" + std::string(9, ' ') + "X";
  EXPECT_EQ(Head(Lines(screens[1]), 4), (Strings{"Available .QC Files: ", row1, row2, ""})) << screens[1];
  std::string patch = tree.Path("quake/mymod");
  EXPECT_EQ(Calls(tree, "edit.log"), (std::vector<Call>{{patch, "ai/fight.qc"},
                                                         {patch, "monsters/x.qc"},
                                                         {patch, "monsters/x.qc"},
                                                         {patch, "x.qc"}}));
  // A directory's name alone is no file of the table.
  EXPECT_TRUE(Holds(result.out, "Please enter QC file you wish to edit: ai\r\nIncorrect QC File..."));
}

// "N" puts the new name where the compiler reads it as one more source.
TEST(PatchLayouts, NewNameJoinsTheLastList) {
  struct Case {
    const char* what;
    std::string before, after;
  } cases[] = {
      {"inside the last #includelist, LF, indented as its names",
       "#output \"../progs.dat\"\n#includelist\n\tdefs.qc\n\tworld.qc\n#endlist\n",
       "#output \"../progs.dat\"\n#includelist\n\tdefs.qc\n\tworld.qc\n\textra.qc\n#endlist\n"},
      {"CR LF, #endlist without line end, comments behind it",
       "../progs.dat\r\n#includelist\r\ndefs.qc\r\n#endlist\r\n// done\r\n\r\n#includelist\r\n  world.qc\r\n#endlist",
       "../progs.dat\r\n#includelist\r\ndefs.qc\r\n#endlist\r\n// done\r\n\r\n#includelist\r\n  world.qc\r\n  extra.qc\r\n"
       "#endlist"},
      {"an empty block", "#includelist\r\n#endlist\r\n", "#includelist\r\nextra.qc\r\n#endlist\r\n"},
      {"a list of QC form: a line after the block is code, the block takes it",
       "#includelist\ndefs.qc\n#endlist\nworld.qc\n", "#includelist\ndefs.qc\nextra.qc\n#endlist\nworld.qc\n"},
      {"a source line after the block of an older list: at the end",
       "../progs.dat\n#includelist\ndefs.qc\n#endlist\n  world.qc\n",
       "../progs.dat\n#includelist\ndefs.qc\n#endlist\n  world.qc\nextra.qc\n"},
      {"a block without #endlist: at the end, inside it", "#includelist\n\tdefs.qc", "#includelist\n\tdefs.qc\nextra.qc\n"},
      {"#include lines: one more", "#output \"../progs.dat\"\r\n#include \"defs.qc\"\r\n",
       "#output \"../progs.dat\"\r\n#include \"defs.qc\"\r\n#include \"extra.qc\"\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DosTree tree;
    AddMenuWorld(tree, {});
    tree.Tool("tools/EDIT.COM", "touch \"$1\"");
    tree.File("quake/mymod/progs.src", c.before);
    AddFiles(tree, "quake/mymod", {"defs.qc", "world.qc"});
    TalmexResult result = RunTalmex(MenuRun(tree, "N\rextra\rQ\r"));
    ASSERT_EQ(result.exitCode, 0) << result.out;
    EXPECT_EQ(tree.Read("quake/mymod/progs.src"), c.after);
    Strings names = LastMenuNames(result.out);
    EXPECT_NE(std::find(names.begin(), names.end(), "EXTRA"), names.end()) << result.out;
  }
}

// The game directory typed at the prompt, its sources in a folder below.
TEST(PatchLayouts, SourceFolderOfAGameDirectory) {
  struct Case {
    const char* what;
    Strings folders;      // below quake/mymod, each with a PROGS.SRC unless it ends in "/"
    std::string patchDir;  // as TALMEX.INI holds it; "" when none is settled
  } cases[] = {
      {"src", {"src"}, "C:\\QUAKE\\MYMOD\\SRC"},
      {"QuakeC in its own case", {"QuakeC"}, "C:\\QUAKE\\MYMOD\\QUAKEC"},
      {"qc, with a folder that holds no PROGS.SRC", {"qc", "tools/"}, "C:\\QUAKE\\MYMOD\\QC"},
      {"two: none is chosen", {"src", "progs"}, ""},
      {"a folder of any name", {"code"}, "C:\\QUAKE\\MYMOD\\CODE"},
      {"none", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DosTree tree;
    AddMenuWorld(tree, {});
    std::filesystem::remove(tree.Path("quake/mymod/progs.src"));
    for (const std::string& folder : c.folders) {
      if (folder.back() == '/') {
        tree.File("quake/mymod/" + folder + "notes.txt", "");
        continue;
      }
      tree.File("quake/mymod/" + folder + "/progs.src", "../progs.dat\ndefs.qc\n");
      tree.File("quake/mymod/" + folder + "/defs.qc", "void() main = {};\n");
    }
    TalmexRun run = MenuRun(tree, "Q\r", "list\rmymod");
    // Without a patch the prompt comes again and the input ends there.
    TalmexResult result = RunTalmex(run);
    std::string listing = "The following are valid QuakeC Patches:\r\n";
    EXPECT_EQ(Holds(result.out, listing + "MYMOD\r\n"), !c.patchDir.empty()) << result.out;
    if (c.patchDir.empty()) {
      EXPECT_EQ(result.exitCode, 255) << result.out;
      EXPECT_FALSE(tree.Exists("quake/TALMEX.INI"));
      continue;
    }
    EXPECT_EQ(result.exitCode, 0) << result.out;
    EXPECT_EQ(tree.Read("quake/TALMEX.INI"), "C:\\QUAKE\r\n" + c.patchDir + "\r\n");
    EXPECT_EQ(LastMenuNames(result.out), Strings{"DEFS"});
  }
}

// A repository of several packs below one game directory: "list" shows
// each source folder by its path, and every name it shows is a patch at
// the prompt; a game directory with one folder goes by its own name.
TEST(PatchLayouts, ListingShowsEveryPackAndEachIsAccepted) {
  DosTree tree;
  AddMenuWorld(tree, {});
  std::filesystem::remove(tree.Path("quake/mymod/progs.src"));
  auto source = [&](const std::string& dir) { AddSources(tree, "quake/" + dir, "../progs.dat\ndefs.qc\n"); };
  for (const char* pack : {"quakec", "quakec_hipnotic", "quakec_rogue", "quakec_mg1", "quakec_ctf"}) {
    source(std::string("rerel/") + pack);
  }
  tree.Dir("rerel/maps");
  source("mymod/src");
  tree.Dir("mymod/maps");
  source("both");
  source("both/qc");
  source("flat");
  tree.Dir("flat/maps");
  tree.File("quake/tools/readme.txt", "");

  TalmexResult result = RunTalmex(MenuRun(tree, "Q\r", "list\rmymod"));
  ASSERT_EQ(result.exitCode, 0) << result.out;
  Strings listed = ListedPatches(result.out);
  ASSERT_FALSE(listed.empty()) << result.out;
  Strings rerel;
  for (const std::string& name : listed) {
    if (StartsWith(name, "REREL\\")) rerel.push_back(name);
  }
  // Four long names that share QUAKEC~1 each go by an alias of their own.
  ASSERT_EQ(rerel.size(), 5u) << result.out;
  EXPECT_NE(std::find(rerel.begin(), rerel.end(), "REREL\\QUAKEC"), rerel.end()) << result.out;
  Strings others;
  for (const std::string& name : listed) {
    if (!StartsWith(name, "REREL\\")) others.push_back(name);
  }
  std::sort(others.begin(), others.end());
  EXPECT_EQ(others, (Strings{"BOTH", "BOTH\\QC", "FLAT", "MYMOD"}));

  for (const std::string& name : listed) {
    SCOPED_TRACE(name);
    std::filesystem::remove(tree.Path("quake/TALMEX.INI"));
    TalmexResult chosen = RunTalmex(MenuRun(tree, "Q\r", name));
    ASSERT_EQ(chosen.exitCode, 0) << chosen.out;
    std::string patchDir = "C:\\QUAKE\\" + (name == "MYMOD" ? std::string("MYMOD\\SRC") : name);
    EXPECT_EQ(tree.Read("quake/TALMEX.INI"), "C:\\QUAKE\r\n" + patchDir + "\r\n");
  }
  // Five folders choose none: one line names them, and the prompt asks again.
  std::filesystem::remove(tree.Path("quake/TALMEX.INI"));
  TalmexResult several = RunTalmex(MenuRun(tree, "Q\r", "rerel"));
  EXPECT_EQ(several.exitCode, 255);
  EXPECT_TRUE(Holds(several.out, "REREL holds several patches: REREL\\")) << several.out;
  EXPECT_FALSE(tree.Exists("quake/TALMEX.INI"));
}

// "L" passes over game directories that hold no directory without looking
// for source folders in them: a folder reached through a link counts as
// one, and a game directory of files alone gets its folder seen once made.
TEST(PatchLayouts, SourceFolderThroughALinkOrMadeLater) {
  DosTree tree;
  AddMenuWorld(tree, {});
  std::filesystem::remove(tree.Path("quake/mymod/progs.src"));
  tree.File("elsewhere/progs.src", "../progs.dat\ndefs.qc\n");
  tree.File("elsewhere/defs.qc", "void() main = {};\n");
  tree.File("quake/mymod/readme.txt", "");
  std::filesystem::create_directory_symlink(tree.Path("elsewhere"), tree.Path("quake/mymod/src"));
  TalmexResult result = RunTalmex(MenuRun(tree, "Q\r", "list\rmymod"));
  EXPECT_TRUE(Holds(result.out, "The following are valid QuakeC Patches:\r\nMYMOD\r\n")) << result.out;
  EXPECT_EQ(tree.Read("quake/TALMEX.INI"), "C:\\QUAKE\r\nC:\\QUAKE\\MYMOD\\SRC\r\n");

  // Not listed while it holds files alone; listed once the folder is made.
  DosTree later;
  AddMenuWorld(later, {});
  std::filesystem::remove(later.Path("quake/mymod/progs.src"));
  later.File("quake/mymod/readme.txt", "");
  TalmexRun run = MenuRun(later, "Q\r", "list\rmymod");
  TalmexResult none = RunTalmex(run);
  EXPECT_FALSE(Holds(none.out, "Patches:\r\nMYMOD\r\n")) << none.out;
  later.File("quake/mymod/qc/progs.src", "../progs.dat\ndefs.qc\n");
  later.File("quake/mymod/qc/defs.qc", "void() main = {};\n");
  TalmexResult found = RunTalmex(run);
  EXPECT_TRUE(Holds(found.out, "Patches:\r\nMYMOD\r\n")) << found.out;
}

// A code base in the shape real ones have, through the real fteqcc: the
// sources in mymod/src, a subdirectory, fteqcc's list block and its output
// line sending the compiled file to the game directory. "N" puts the new
// file into the block, "C" compiles it, the menu shows the output and "T"
// starts the game on mymod.
TEST(PatchLayouts, NestedCodeBaseThroughTheRealCompiler) {
  if (std::system("command -v fteqcc >/dev/null 2>&1") != 0) GTEST_SKIP() << "fteqcc is not installed";
  DosTree tree;
  AddMenuWorld(tree, {});
  std::filesystem::remove(tree.Path("quake/mymod/progs.src"));
  tree.File("quake/mymod/src/progs.src",
            "// the sources of mymod\r\n#pragma PROGS_DAT \"../progs.dat\"\r\n\r\n#includelist\r\n\tdefs.qc\r\n"
            "\tmonsters/ogre.qc\r\n#endlist\r\n");
  tree.File("quake/mymod/src/defs.qc",
            "entity self;\nentity other;\nentity world;\nfloat time;\nvoid end_sys_globals;\n"
            ".float modelindex;\n.vector origin;\n.float health;\nvoid end_sys_fields;\n"
            "void(string s) dprint = #25;\nvoid() main = {};\n");
  tree.File("quake/mymod/src/monsters/ogre.qc", "void() monster_ogre = {\n\tself.health = 200;\n};\n");
  // As the editor bridge does, the new NAME.QC is saved as NAME.qc.
  tree.Tool("tools/EDIT.COM",
            "printf 'void() newmod = {\\n\\tdprint(\"new\\\\n\");\\n};\\n' > \"${1%.QC}.qc\"");
  tree.Tool("tools/QCCDOS.EXE", "exec fteqcc");
  TalmexResult result = RunTalmex(MenuRun(tree, "N\rnewmod\rC\rT\rQ\r"));
  ASSERT_EQ(result.exitCode, 0) << result.out;

  EXPECT_EQ(tree.Read("quake/mymod/src/progs.src"),
            "// the sources of mymod\r\n#pragma PROGS_DAT \"../progs.dat\"\r\n\r\n#includelist\r\n\tdefs.qc\r\n"
            "\tmonsters/ogre.qc\r\n\tnewmod.qc\r\n#endlist\r\n");
  EXPECT_FALSE(Holds(result.out, "ERROR(S)")) << result.out;
  std::vector<std::string> screens = Screens(result.out);
  ASSERT_EQ(screens.size(), 7u) << result.out;
  EXPECT_EQ(Head(Lines(screens[1]), 4), (Strings{"Available .QC Files: ", "      DEFS      OGRE", "", ""}));
  EXPECT_EQ(Head(Lines(screens[2]), 2), (Strings{"Available .QC Files: ", "      DEFS      OGRE    NEWMOD"}));
  EXPECT_TRUE(Holds(screens[3], "Compile Complete")) << screens[3];
  EXPECT_FALSE(Holds(screens[3], "error")) << screens[3];
  // A Quake progs file begins with its version, 6.
  ASSERT_TRUE(tree.Exists("quake/mymod/progs.dat"));
  EXPECT_EQ(tree.Read("quake/mymod/progs.dat").substr(0, 4), std::string("\x06\0\0\0", 4));
  EXPECT_EQ(StatusLine(screens[4]).substr(0, 11), "PROGS.DAT (") << screens[4];
  EXPECT_EQ(Calls(tree, "quake.log"), (std::vector<Call>{{tree.Path("quake"), "-game", "mymod"}}));
}

// The list shapes of published code bases, each compiled by the real
// fteqcc from its folder: the menu lists every file the compile read and
// the status line shows the file it wrote.
TEST(PatchLayouts, ListShapesTheRealCompilerTakes) {
  if (std::system("command -v fteqcc >/dev/null 2>&1") != 0) GTEST_SKIP() << "fteqcc is not installed";
  struct Case {
    const char* what;
    std::string progsSrc;
    std::string dat;  // what fteqcc writes, below the tree
    Strings names;
  } cases[] = {
      {"indented, ./, a header, quoted, ../ from the list's folder",
       "../progs.dat\n\t./defs.qc\n  headers/subs.qh\n\"world.qc\"\n../share/weapons.qc\n", "quake/mymod/progs.dat",
       {"WEAPONS", "DEFS", "SUBS.QH", "WORLD"}},
      {"the output under #ifdef, entries under #if",
       "#ifdef FTE\n#pragma progs_dat \"../fte/qwprogs.dat\"\n#else\n#pragma progs_dat \"../progs.dat\"\n#endif\n"
       "#define SERVER\n#includelist\n\tdefs.qc\n\theaders/subs.qh\n#endlist\n#if defined(SERVER)\n"
       "#include \"world.qc\"\n#else\n#include \"gone.qc\"\n#endif\n",
       "quake/mymod/progs.dat", {"DEFS", "SUBS.QH", "WORLD"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DosTree tree;
    AddMenuWorld(tree, {});
    tree.File("quake/mymod/src/progs.src", c.progsSrc);
    tree.File("quake/mymod/src/defs.qc", "void() main = {};\nfloat time;\n");
    tree.File("quake/mymod/src/headers/subs.qh", "float subs_x;\n");
    tree.File("quake/mymod/src/world.qc", "void() worldspawn = { subs_x = time; };\n");
    tree.File("quake/mymod/share/weapons.qc", "float weapons_y;\n");
    std::string compile = "cd '" + tree.Path("quake/mymod/src") + "' && fteqcc >/dev/null 2>&1";
    ASSERT_EQ(std::system(compile.c_str()), 0);
    ASSERT_TRUE(tree.Exists(c.dat));

    TalmexResult result = RunTalmex(MenuRun(tree, "Q\r", "mymod\\src"));
    ASSERT_EQ(result.exitCode, 0) << result.out;
    EXPECT_FALSE(Holds(result.out, "ERROR(S)")) << result.out;
    EXPECT_EQ(LastMenuNames(result.out), c.names) << result.out;
    std::vector<std::string> screens = Screens(result.out);
    ASSERT_GE(screens.size(), 2u) << result.out;
    EXPECT_TRUE(StartsWith(StatusLine(screens[1]), "PROGS.DAT (")) << result.out;
  }
}

// A list of another name beside PROGS.SRC, typed with its folder, is a
// patch of its own: the menu lists its files with the defines of its
// options file, TALMEX.INI names it, "M" edits it, "N" adds to it, "C"
// names it to the compiler, and the status line follows its output.
TEST(PatchLayouts, AListOfAnotherNameIsAPatch) {
  DosTree tree;
  AddMenuWorld(tree, {});
  tree.Tool("tools/EDIT.COM", RecorderBody(tree, "edit.log") + "\n[ -n \"$1\" ] && touch \"$1\"");
  tree.File("quake/tc/progs.src", "progs.dat\nserver.qc\n");
  tree.File("quake/tc/menu.src",
            "#pragma progs_dat \"menu.dat\"\n#includelist\n\tmenudefs.qc\n#ifdef MENU_FTE\n\tfte.qc\n#endif\n#endlist\n");
  tree.File("quake/tc/MENU.OPT", "-Fkce -DMENU_FTE -DVER=0.8\r\n");
  for (const char* name : {"server.qc", "menudefs.qc", "fte.qc"}) tree.File(std::string("quake/tc/") + name, "float x;\n");
  TalmexResult result = RunTalmex(MenuRun(tree, "M\rN\rextra\rC\rQ\r", "tc\\menu.src"));
  ASSERT_EQ(result.exitCode, 0) << result.out;

  std::vector<std::string> screens = Screens(result.out);
  ASSERT_GE(screens.size(), 3u) << result.out;
  EXPECT_EQ(ScanLines(result), (Strings{"Reading: MENUDEFS.QC", "Reading: FTE.QC"})) << result.out;
  EXPECT_EQ(Lines(screens[1])[1], "       FTE  MENUDEFS") << result.out;
  EXPECT_EQ(tree.Read("quake/TALMEX.INI"), "C:\\QUAKE\r\nC:\\QUAKE\\TC\\MENU.SRC\r\n");
  std::string tc = tree.Path("quake/tc");
  EXPECT_EQ(Calls(tree, "edit.log"), (std::vector<Call>{Call{tc, "menu.src"}, Call{tc, "extra.QC"}}));
  EXPECT_EQ(tree.Read("quake/tc/menu.src"),
            "#pragma progs_dat \"menu.dat\"\n#includelist\n\tmenudefs.qc\n#ifdef MENU_FTE\n\tfte.qc\n#endif\n"
            "\textra.qc\n#endlist\n");
  EXPECT_EQ(tree.Read("quake/tc/progs.src"), "progs.dat\nserver.qc\n");
  EXPECT_EQ(Calls(tree, "qcc.log"), (std::vector<Call>{Call{tc, "-srcfile", "menu.src"}}));

  // The status line shows the list's own output, whatever it is headed.
  tree.File("quake/tc/menu.dat", "menu");
  result = RunTalmex(MenuRun(tree, "Q\r", "tc\\menu.src"));
  screens = Screens(result.out);
  ASSERT_GE(screens.size(), 2u) << result.out;
  EXPECT_TRUE(Holds(screens[1], " (4 bytes) last modified on ")) << result.out;
}

// A list of #pragma sourcefile lines names other lists, which the real
// fteqcc compiles in turn: the menu lists the files of each, from each
// list's own folder, and the status line shows the first one's output.
TEST(PatchLayouts, PragmaSourcefileListsTheFilesOfEveryList) {
  DosTree tree;
  AddMenuWorld(tree, {});
  tree.File("quake/mymod/src/progs.src",
            "#pragma sourcefile csqc/csprogs.src\n#pragma sourcefile menu.src\n#ifdef NOPE\n#pragma sourcefile x.src\n"
            "#endif\n");
  tree.File("quake/mymod/src/csqc/csprogs.src", "#pragma progs_dat \"../csprogs.dat\"\n#include \"cs.qc\"\n");
  tree.File("quake/mymod/src/csqc/cs.qc", "void() CSQC_Init = {};\n");
  tree.File("quake/mymod/src/menu.src", "../menu.dat\nm.qc\n");
  tree.File("quake/mymod/src/m.qc", "void() m_init = {};\n");
  bool compiled = std::system("command -v fteqcc >/dev/null 2>&1") == 0;
  if (compiled) {
    std::string compile = "cd '" + tree.Path("quake/mymod/src") + "' && fteqcc >/dev/null 2>&1";
    ASSERT_EQ(std::system(compile.c_str()), 0);
    EXPECT_TRUE(tree.Exists("quake/mymod/csprogs.dat"));
    EXPECT_TRUE(tree.Exists("quake/mymod/menu.dat"));
  } else {
    tree.File("quake/mymod/csprogs.dat", "cs");
  }
  TalmexResult result = RunTalmex(MenuRun(tree, "Q\r", "mymod\\src"));
  ASSERT_EQ(result.exitCode, 0) << result.out;
  EXPECT_EQ(ScanLines(result), (Strings{"Reading: CSQC\\CS.QC", "Reading: M.QC"})) << result.out;
  EXPECT_EQ(LastMenuNames(result.out), (Strings{"CS", "M"})) << result.out;
  std::vector<std::string> screens = Screens(result.out);
  ASSERT_GE(screens.size(), 2u) << result.out;
  EXPECT_TRUE(Holds(screens[1], " bytes) last modified on ")) << result.out;

  // A list it names that is not there is said as a missing file.
  tree.File("quake/mymod/src/progs.src", "#pragma sourcefile menu.src\n#pragma sourcefile \"gone.src\"\n");
  result = RunTalmex(MenuRun(tree, "\rQ\r", "mymod\\src"));
  EXPECT_EQ(ScanLines(result), (Strings{"Reading: M.QC", "QC File GONE.SRC not found.", "FOUND 1 ERROR(S).",
                                        "Press <ENTER> to continue."}))
      << result.out;
  if (!compiled) GTEST_SKIP() << "fteqcc is not installed: listed, not compiled";
}

// "list" shows every list a game directory holds, each a patch at the
// prompt by its path; a game directory's own name opens its PROGS.SRC, its
// one folder of its own sources, or its one list; where it holds several,
// one line names them and the prompt asks again. A folder whose list names
// files it does not hold (a compiler's test tree) is no patch of the game.
TEST(PatchLayouts, EveryListOfAGameDirectory) {
  DosTree tree;
  AddMenuWorld(tree, {});
  std::filesystem::remove_all(tree.Path("quake/mymod"));
  AddSources(tree, "quake/tc", "progs.dat\ndefs.qc\n");
  tree.File("quake/tc/csprogs.src", "#pragma progs_dat \"csprogs.dat\"\n#include \"defs.qc\"\n");
  tree.File("quake/tc/menu.src", "menu.dat\n\tdefs.qc\n");
  tree.File("quake/tc/notes.src", "Notes on the sources, not a list.\n");
  tree.File("quake/fte/qcsrc/csprogs.src", "../csprogs.dat\ncs.qc\n");
  tree.File("quake/fte/qcsrc/menu.src", "#pragma sourcefile csprogs.src\n");
  tree.File("quake/fte/qcsrc/cs.qc", "void() CSQC_Init = {};\n");
  tree.File("quake/solo/qc/csqc_progs.src", "../csprogs.dat\ncs.qc\n");
  tree.File("quake/solo/qc/cs.qc", "void() CSQC_Init = {};\n");
  AddSources(tree, "quake/stray/src", "../progs.dat\ndefs.qc\n");
  tree.File("quake/stray/fteqcc_tests/progs.src", "progs.dat\ntest1.qc\ntest2.qc\n");

  TalmexResult result = RunTalmex(MenuRun(tree, "Q\r", "list\rfte\rtc"));
  ASSERT_EQ(result.exitCode, 0) << result.out;
  Strings listed = ListedPatches(result.out);
  ASSERT_FALSE(listed.empty()) << result.out;
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (Strings{"FTE\\QCSRC\\CSPROGS.SRC", "FTE\\QCSRC\\MENU.SRC", "SOLO\\QC\\CSQC_PROGS.SRC", "STRAY",
                             "TC", "TC\\CSPROGS.SRC", "TC\\MENU.SRC"}))
      << result.out;
  // fte: several lists, named in one line; then tc opens its PROGS.SRC.
  std::string out = result.out;
  std::size_t line = out.find("FTE holds several patches: ");
  ASSERT_NE(line, std::string::npos) << out;
  std::string named = out.substr(line, out.find("\r\n", line) - line);
  EXPECT_TRUE(named == "FTE holds several patches: FTE\\QCSRC\\CSPROGS.SRC, FTE\\QCSRC\\MENU.SRC." ||
              named == "FTE holds several patches: FTE\\QCSRC\\MENU.SRC, FTE\\QCSRC\\CSPROGS.SRC.")
      << named;
  EXPECT_EQ(tree.Read("quake/TALMEX.INI"), "C:\\QUAKE\r\nC:\\QUAKE\\TC\r\n");

  struct Case {
    std::string typed, ini;
  } cases[] = {
      {"solo", "C:\\QUAKE\\SOLO\\QC\\CSQC_PROGS.SRC"},
      {"stray", "C:\\QUAKE\\STRAY\\SRC"},
      {"stray\\fteqcc_tests", "C:\\QUAKE\\STRAY\\FTEQCC_TESTS"},  // typed by its path, taken as any patch
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    std::filesystem::remove(tree.Path("quake/TALMEX.INI"));
    ASSERT_EQ(RunTalmex(MenuRun(tree, "\rQ\r", c.typed)).exitCode, 0);
    EXPECT_EQ(tree.Read("quake/TALMEX.INI"), "C:\\QUAKE\r\n" + c.ini + "\r\n");
  }
  // Every name "list" shows is a patch.
  for (const std::string& name : listed) {
    SCOPED_TRACE(name);
    std::filesystem::remove(tree.Path("quake/TALMEX.INI"));
    ASSERT_EQ(RunTalmex(MenuRun(tree, "\rQ\r", name)).exitCode, 0);
    EXPECT_EQ(tree.Read("quake/TALMEX.INI"),
              "C:\\QUAKE\r\nC:\\QUAKE\\" + (name == "STRAY" ? std::string("STRAY\\SRC") : name) + "\r\n");
  }
}
