#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sources/scan_source_list.h"
#include "sources/sort_names.h"
#include "support/dos_tree.h"
#include "support/patch_world.h"

using namespace patch_world;

namespace {

using Strings = std::vector<std::string>;

// A run that selects MYPATCH, passes the scan's wait for Enter when there
// is one (an empty line is only a redraw in the menu) and quits the menu.
TalmexResult RunScan(const DosTree& tree) {
  TalmexRun run = RunIn(tree, "home", "mypatch\r\rq\r");
  // The word molp as first argument turns on FastStart, which skips the pauses; only the test of
  // the pause itself runs without it.
  run.args = {"molp"};
  return RunTalmex(run);
}

// The scan's own lines, after its heading.
Strings ScanLines(const TalmexResult& result) {
  return LinesBetween(Lines(Screens(result.out)[1]), "Searching for .QC files....", "QC files read...");
}

// Tests that need special contents, sizes or directories pass an empty qcFiles and write those
// entries themselves. The tools belong to the world because the start-up ends before the menu when
// compiler or editor is absent.
void AddScanWorld(const DosTree& tree, std::string_view progsSrc, const Strings& qcFiles) {
  AddQuake(tree);
  AddPatch(tree, "quake/mypatch", progsSrc, qcFiles);
  tree.File("home/TALMEX.INI", kUsualIni);
  AddTools(tree);
}

}  // namespace

// Bytes compare as unsigned: in the third case 0x82 (130) comes after '~' (126), while as a signed
// char it would be -126 and come first. In the second case '9' (0x39) sorts before 'A', and '_'
// (0x5F) after 'Z' (0x5A).
TEST(SortNames, OrdersByUnsignedBytesAShorterBeginningFirst) {
  struct Case {
    Strings names;
    std::int16_t count;
    Strings sorted;  // the whole table part given, sorted or not
  } cases[] = {
      {{"B", "AI2", "AI"}, 3, {"AI", "AI2", "B"}},
      {{"_X", "ZZ", "A9", "A_", "9LIVES"}, 5, {"9LIVES", "A9", "A_", "ZZ", "_X"}},
      {{"\x82X", "ZZZZZZZZ", "~1"}, 3, {"ZZZZZZZZ", "~1", "\x82X"}},
      {{"W", "D", "W", "D"}, 4, {"D", "D", "W", "W"}},
      {{"C", "B", "A"}, 2, {"B", "C", "A"}},  // only the first count entries
      {{"B", "A"}, 1, {"B", "A"}},
      {{"B", "A"}, 0, {"B", "A"}},
  };
  for (const Case& c : cases) {
    QcFileTable table;
    for (std::size_t i = 0; i < c.names.size(); i++) table[static_cast<int>(i) + 1] = std::string_view(c.names[i]);
    // The end mark stands behind all the names given, also when count is smaller, and must come
    // through the sort untouched.
    table[static_cast<int>(c.names.size()) + 1] = "END";
    SortNames(table, c.count);
    Strings got;
    for (std::size_t i = 0; i < c.names.size(); i++) got.emplace_back(table[static_cast<int>(i) + 1].View());
    EXPECT_EQ(got, c.sorted) << c.names.front() << " count " << c.count;
    EXPECT_EQ(table[static_cast<int>(c.names.size()) + 1], "END");
  }
}

TEST(ScanSourceList, ReadsTheWordsOfProgsSrc) {
  struct Case {
    const char* what;
    std::string progsSrc;
    Strings files;  // QC files in the patch directory; a trailing "/" makes a directory
    Strings lines;  // what the scan writes after its heading
    Strings names;  // what the menu then lists
  } cases[] = {
      {"the output line, comments and blank lines add nothing",
       "../progs.dat\r\n// the engine's own\r\n\r\ndefs.qc\r\nweapons.qc // the guns\r\nprogs.dat\r\n..\\progs.dat\r\nPrOgS\r\n",
       {"defs.qc", "weapons.qc"}, {"Reading: DEFS.QC", "Reading: WEAPONS.QC"}, {"DEFS", "WEAPONS"}},
      {"an empty list", "", {"defs.qc"}, {}, {}},
      {"only blank lines and comments", "\r\n\r\n// nothing here\r\n../progs.dat\r\n", {"defs.qc"}, {}, {}},
      {"an extension is the file's own", "defs.txt\r\n", {"defs.qc", "defs.txt"}, {"Reading: DEFS.TXT"},
       {"DEFS.TXT"}},
      {"indented lines name files; a leading dot is the name's", " defs.qc\r\n\tdefs.qc\r\n.defs.qc\r\n",
       {"defs.qc"}, {"Reading: DEFS.QC", "Reading: DEFS.QC", "QC File .DEFS.QC not found.", "FOUND 1 ERROR(S).",
        "Press <ENTER> to continue."}, {"DEFS", "DEFS"}},
      {"each line names one file", "defs\r\nsubs.qc\r\n", {"defssubs.qc", "subs.qc"},
       {"QC File DEFS not found.", "Reading: SUBS.QC", "FOUND 1 ERROR(S).", "Press <ENTER> to continue."},
       {"SUBS"}},
      {"a last line without line end; the table is sorted", "subs.qc\r\ndefs.qc", {"defs.qc", "subs.qc"},
       {"Reading: SUBS.QC", "Reading: DEFS.QC"}, {"DEFS", "SUBS"}},
      {"digits, underscore and ! are name characters", "file10.qc\r\nmy_mod.qc\r\nhey!.qc\r\n",
       {"file10.qc", "my_mod.qc", "hey!.qc"}, {"Reading: FILE10.QC", "Reading: MY_MOD.QC", "Reading: HEY!.QC"},
       {"FILE10", "HEY!", "MY_MOD"}},
      {"a file named twice stands twice", "weapons.qc\r\ndefs.qc\r\nweapons.qc\r\n", {"defs.qc", "weapons.qc"},
       {"Reading: WEAPONS.QC", "Reading: DEFS.QC", "Reading: WEAPONS.QC"}, {"DEFS", "WEAPONS", "WEAPONS"}},
      {"0x1A inside a name ends the text there", "defs.qc\x1Asubs.qc\r\nweapons.qc\r\n",
       {"defs.qc", "subs.qc", "weapons.qc"}, {"Reading: DEFS.QC"}, {"DEFS"}},
      {"0x1A after blank lines ends the text", "defs.qc\r\n\r\n\x1Aweapons.qc\r\nsubs.qc\r\n",
       {"defs.qc", "subs.qc", "weapons.qc"}, {"Reading: DEFS.QC"}, {"DEFS"}},
      {"0x1A where a word would begin ends the reading", "defs.qc\r\n\x1Aweapons.qc\r\n", {"defs.qc", "weapons.qc"},
       {"Reading: DEFS.QC"}, {"DEFS"}},
      {"0x1A in the skipped rest of a line ends the reading", "defs.qc\x1A\r\nweapons.qc\r\n",
       {"defs.qc", "weapons.qc"}, {"Reading: DEFS.QC"}, {"DEFS"}},
      {"END.QC stops the readers of the table", "end.qc\r\nweapons.qc\r\ndefs.qc\r\n",
       {"defs.qc", "end.qc", "weapons.qc"}, {"Reading: END.QC", "Reading: WEAPONS.QC", "Reading: DEFS.QC"}, {"DEFS"}},
      {"missing files are named in upper case and counted",
       "defs.qc\r\nMissing_One.qc\r\nother.QC\r\nsub.qc\r\n", {"defs.qc", "sub.qc/"},
       {"Reading: DEFS.QC", "QC File MISSING_ONE.QC not found.", "QC File OTHER.QC not found.",
        "QC File SUB.QC not found.", "FOUND 3 ERROR(S).", "Press <ENTER> to continue."},
       {"DEFS"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DosTree tree;
    AddScanWorld(tree, c.progsSrc, {});
    for (const auto& name : c.files) {
      if (name.back() == '/') {
        tree.Dir("quake/mypatch/" + name);
      } else {
        tree.File("quake/mypatch/" + name, "void() f = {};\n");
      }
    }
    TalmexResult result = RunScan(tree);

    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(ScanLines(result), c.lines) << result.out;
    EXPECT_EQ(LastMenuNames(result.out), c.names);
  }
}

// Only its size is wanted, so a read-only QC file is read like any other.
TEST(ScanSourceList, ReadsAReadOnlyQcFile) {
  DosTree tree;
  AddScanWorld(tree, "defs.qc\r\nweapons.qc\r\n", {"defs.qc", "weapons.qc"});
  // Mode 0444 makes an open for writing fail for an ordinary user, so the scan must open the file
  // for reading only. ~DosTree gives the write permission back before it removes the tree.
  chmod(tree.Path("quake/mypatch/defs.qc").c_str(), 0444);
  TalmexResult result = RunScan(tree);

  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
  EXPECT_EQ(ScanLines(result), (Strings{"Reading: DEFS.QC", "Reading: WEAPONS.QC"}));
  EXPECT_EQ(LastMenuNames(result.out), (Strings{"DEFS", "WEAPONS"}));
}

// The table holds 1,023 names: the first found stay, those past them are
// counted in one line, which counts as one error.
TEST(ScanSourceList, LeavesOutThoseBeyondTheTable) {
  constexpr int kHeld = QcFileTable::kEntries - 1;
  DosTree tree;
  std::string progsSrc = "../progs.dat\r\n";
  Strings files, reading, kept;
  auto name = [](const char* form, int n) {
    char text[8];
    std::snprintf(text, sizeof text, form, n);
    return std::string(text);
  };
  for (int n = kHeld + 2; n >= 1; n--) {
    progsSrc += name("q%04d", n) + ".qc\r\n";
    files.push_back(name("q%04d", n) + ".qc");
    if (n >= 3) reading.push_back("Reading: " + name("Q%04d", n) + ".QC");
  }
  for (int n = 3; n <= kHeld + 2; n++) kept.push_back(name("Q%04d", n));
  progsSrc += "gone.qc\r\n";
  AddScanWorld(tree, progsSrc, files);
  TalmexResult result = RunScan(tree);

  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
  Strings expected = reading;
  expected.insert(expected.end(), {"QC File GONE.QC not found.", "2 more QC files left out: the menu holds 1023.",
                                   "FOUND 2 ERROR(S).", "Press <ENTER> to continue."});
  EXPECT_EQ(ScanLines(result), expected);
  EXPECT_EQ(LastMenuNames(result.out), kept);
}

// A line that fills the 255 characters of a DOS path may have lost its
// end, and a cut name is another file: such an entry or output line is
// refused with its number and counts as an error, and no output is shown.
TEST(ScanSourceList, RefusesALineTooLongToReadWhole) {
  const std::string letters(253, 'a');
  struct Case {
    const char* what;
    std::string progsSrc;
    Strings lines;
    bool status;  // the menu's status line, for the PROGS.DAT beside the list
  } cases[] = {
      {"an entry of 253 letters and .qc", "progs.dat\r\ndefs.qc\r\n" + letters + ".qc\r\n",
       {"Reading: DEFS.QC", "PROGS.SRC, line 3: longer than the 255 characters of a DOS path.", "FOUND 1 ERROR(S).",
        "Press <ENTER> to continue."},
       true},
      {"an #output line past 255", "#output \"" + letters + ".dat\"\r\n#include \"defs.qc\"\r\n",
       {"PROGS.SRC, line 1: longer than the 255 characters of a DOS path.", "Reading: DEFS.QC", "FOUND 1 ERROR(S).",
        "Press <ENTER> to continue."},
       false},
      {"a line of 254 is read whole, and its message with it", "progs.dat\r\n" + std::string(251, 'b') + ".qc\r\n",
       {}, true},
  };
  // The console wraps the message's 270 characters at 80 columns.
  std::string whole = "QC File " + std::string(251, 'B') + ".QC not found.";
  for (std::size_t at = 0; at < whole.size(); at += 80) cases[2].lines.push_back(whole.substr(at, 80));
  cases[2].lines.insert(cases[2].lines.end(), {"FOUND 1 ERROR(S).", "Press <ENTER> to continue."});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DosTree tree;
    AddScanWorld(tree, c.progsSrc, {"defs.qc"});
    // What the cut entry would name, and an older PROGS.DAT.
    tree.File("quake/mypatch/" + letters + ".q", "void() f = {};\n");
    tree.File("quake/mypatch/PROGS.DAT", "old");
    TalmexResult result = RunScan(tree);
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(ScanLines(result), c.lines) << result.out;
    EXPECT_EQ(result.out.find("PROGS.DAT (3 bytes)") != std::string::npos, c.status) << result.out;
  }
}

// The options a list is compiled with, in PROGS.OPT beside it, define
// the names its #ifdef lines see; other options play no part.
TEST(ScanSourceList, TakesTheDefinesOfItsOptionsFile) {
  const std::string list = "progs.dat\r\n#ifdef FTE\r\nfte.qc\r\n#else\r\nplain.qc\r\n#endif\r\n";
  struct Case {
    const char* what;
    const char* options;  // nullptr: no PROGS.OPT
    Strings lines;
  } cases[] = {
      {"no options file", nullptr, {"Reading: PLAIN.QC"}},
      {"-DFTE among others", "-O3 -DVER=0.8 -DFTE -Fkce\r\n", {"Reading: FTE.QC"}},
      {"-DFTE=1, no line end", "-DFTE=1", {"Reading: FTE.QC"}},
      {"on its second line: not read", "-O3\r\n-DFTE\r\n", {"Reading: PLAIN.QC"}},
      {"a name that only begins so", "-DFTEQCC", {"Reading: PLAIN.QC"}},
      {"a line too long to be read whole: no options", nullptr,
       {"PROGS.OPT, line 1: longer than the 255 characters of a DOS path.", "Reading: PLAIN.QC", "FOUND 1 ERROR(S).",
        "Press <ENTER> to continue."}},
  };
  const std::string tooLong = "-DFTE " + std::string(300, 'x');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DosTree tree;
    AddScanWorld(tree, list, {"fte.qc", "plain.qc"});
    if (c.options) tree.File("quake/mypatch/PROGS.OPT", c.options);
    if (c.lines.size() > 1) tree.File("quake/mypatch/progs.opt", tooLong);
    TalmexResult result = RunScan(tree);
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(ScanLines(result), c.lines) << result.out;
  }
}

// The count of missing files is no 16-bit number: it neither turns
// negative nor wraps to no report at all.
TEST(ScanSourceList, CountsTensOfThousandsOfMissingFiles) {
  for (int missing : {40000, 65536}) {
    DosTree tree;
    std::string progsSrc;
    // The names repeat after M999, and each repetition counts again. None of them takes a place in
    // the table, so HERE still fits in at the end.
    for (int n = 0; n < missing; n++) progsSrc += "m" + std::to_string(n % 1000) + ".qc\n";
    AddScanWorld(tree, progsSrc + "here.qc\n", {"here.qc"});
    TalmexResult result = RunScan(tree);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    Strings lines = ScanLines(result);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(missing) + 3);
    EXPECT_EQ(lines[1], "QC File M1.QC not found.");
    EXPECT_EQ(Strings(lines.end() - 3, lines.end()),
              (Strings{"Reading: HERE.QC", "FOUND " + std::to_string(missing) + " ERROR(S).", "Press <ENTER> to continue."}));
  }
}

// Outside FastStart each file read pauses twice its size in 128-byte
// records, counted in 16 bits: 32,818 records give 65,636, that is 100 ms.
TEST(ScanSourceList, PauseWrapsAt65536Milliseconds) {
  DosTree tree;
  AddScanWorld(tree, "big.qc\r\n", {});
  tree.File("quake/mypatch/big.qc", std::string((32768 + 50) * 128, '/'));
  TalmexRun run = RunIn(tree, "home", "mypatch\rq\r");
  auto start = std::chrono::steady_clock::now();
  TalmexResult result = RunTalmex(run);
  auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);

  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
  EXPECT_EQ(ScanLines(result), (Strings{"Reading: BIG.QC"}));
  // 1100 ms are the start-up's own pauses (200 + 200 + 500 + 200), 100 ms the wrapped pause of the
  // scan. Without the wrap the scan alone would take over 65 seconds.
  EXPECT_GE(elapsed.count(), 1100 + 100);
  EXPECT_LT(elapsed.count(), 3000);
}

namespace {

// A small patch in the usual shape of a QuakeC source list.
const char* const kDefs =
    "// Globals and fields the engine shares with the game code.\n"
    "entity self;\n"
    "entity other;\n"
    "float time;\n"
    "void end_sys_globals;\n"
    ".float health;\n"
    ".vector origin;\n"
    "void end_sys_fields;\n"
    "void(string s) bprint = #23;\n"
    "void(entity e, vector o) setorigin = #2;\n";
const char* const kExtensions =
    "// Builtins that extended engines offer beyond the original set.\n"
    "float(string name) checkextension = #99;\n"
    "float(float a, float b) min = #94;\n";
const char* const kSubs =
    "void() SUB_Null = {};\n"
    "void() SUB_Remove = { self.health = 0; };\n";
// W_Clamp calls min from kExtensions and W_Attack uses self and health from kDefs, so both must
// stand earlier in the source list for a compiler to take it.
const char* const kWeapons =
    "float(float damage) W_Clamp =\n"
    "{\n"
    "\treturn min(damage, 100);\n"
    "};\n"
    "void() W_Attack = { self.health = self.health - W_Clamp(10); };\n";
const char* const kWorld =
    "void() main = {};\n"
    "void() worldspawn = { bprint(\"world\\n\"); };\n"
    "void() StartFrame = { setorigin(self, '0 0 0'); };\n";

std::string SourceList(std::string_view end) {
  std::string text;
  for (std::string_view line : {"../progs.dat", "", "// definitions first, then the code that uses them",
                                "defs.qc", "dpextensions.qc", "", "subs.qc", "weapons.qc", "world.qc"}) {
    text += std::string(line) + std::string(end);
  }
  return text;
}

}  // namespace

TEST(ScanSourceList, ReadsAQuakeCSourceListWithEitherLineEnd) {
  for (std::string_view end : {"\r\n", "\n"}) {
    SCOPED_TRACE(end.size() == 2 ? "CR LF" : "LF");
    DosTree tree;
    AddScanWorld(tree, SourceList(end), {});
    tree.File("quake/mypatch/defs.qc", kDefs);
    tree.File("quake/mypatch/dpextensions.qc", kExtensions);
    tree.File("quake/mypatch/subs.qc", kSubs);
    tree.File("quake/mypatch/weapons.qc", kWeapons);
    tree.File("quake/mypatch/world.qc", kWorld);
    TalmexResult result = RunScan(tree);

    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(ScanLines(result), (Strings{"Reading: DEFS.QC", "Reading: DPEXTENSIONS.QC", "Reading: SUBS.QC",
                                          "Reading: WEAPONS.QC", "Reading: WORLD.QC"}));
    EXPECT_EQ(LastMenuNames(result.out), (Strings{"DEFS", "DPEXTENSIONS", "SUBS", "WEAPONS", "WORLD"}));

    // The same list is one the real compiler takes: it writes ../progs.dat.
    if (std::system("command -v fteqcc >/dev/null 2>&1") == 0) {
      std::string compile = "cd '" + tree.Path("quake/mypatch") + "' && fteqcc >/dev/null 2>&1";
      EXPECT_EQ(std::system(compile.c_str()), 0);
      EXPECT_TRUE(tree.Exists("quake/progs.dat"));
    }
  }
}
