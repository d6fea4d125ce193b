#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bridge/crash_report.h"

namespace {

std::string Capture(const std::string& name) {
  std::ifstream in(std::string(TALMEX_SOURCE_DIR) + "/tests/fixtures/crash_reports/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Frames(const CrashReport& report, size_t most = 3) {
  std::string text;
  for (size_t i = 0; i < report.frames.size() && i < most; ++i) {
    const CrashFrame& f = report.frames[i];
    text += (i ? " | " : "") + f.file + ":" + std::to_string(f.line) + " " + f.function;
  }
  return text;
}

}  // namespace

// What darkplaces-server and mvdsv printed for the patch in
// tests/fixtures/qc_crash, one capture for each error it can make.
TEST(CrashReport, TheRealEnginesCaptures) {
  struct Case {
    std::string capture, message, frames;
    size_t count;
    bool no_file_names;
  } cases[] = {
      {"darkplaces_nullcall.txt", "NULL function in server",
       "crash.qc:16 crash_nullcall | crash.qc:56 crash_dispatch | world.qc:13 StartFrame", 3, false},
      // "statement -1": darkplaces lost the statement, and its line with it.
      {"darkplaces_runaway.txt", "server runaway loop counter hit limit of 10000000 jumps",
       "crash.qc:0 crash_runaway | crash.qc:58 crash_dispatch | world.qc:13 StartFrame", 3, false},
      // error(): the message from the header, not from Host_Error.
      {"darkplaces_error.txt", "the crash patch gave up",
       "crash.qc:29 crash_error | crash.qc:60 crash_dispatch | world.qc:13 StartFrame", 3, false},
      {"darkplaces_far_entity.txt", "server Progs attempted to address an out of bounds edict number",
       "crash.qc:37 crash_far_entity | crash.qc:62 crash_dispatch | world.qc:13 StartFrame", 3, false},
      {"darkplaces_stack_overflow.txt", "stack overflow", "crash.qc:42 crash_recurse | crash.qc:42 crash_recurse",
       1024, false},
      {"darkplaces_builtin.txt",
       "No such builtin #9999 in server; most likely cause: outdated engine build. Try updating!",
       "crash.qc:47 crash_builtin | crash.qc:66 crash_dispatch | world.qc:13 StartFrame", 3, false},
      {"darkplaces_no_lno.txt", "NULL function in server",
       "crash.qc:0 crash_nullcall | crash.qc:0 crash_dispatch | world.qc:0 StartFrame", 3, false},
      {"darkplaces_no_file_names.txt", "NULL function in server",
       ":0 crash_nullcall | :0 crash_dispatch | :0 StartFrame", 3, true},
      {"mvdsv_nullcall.txt", "NULL function",
       "crash.qc:0 crash_nullcall | crash.qc:0 crash_dispatch | world.qc:0 StartFrame", 3, false},
      {"mvdsv_runaway.txt", "runaway loop error",
       "crash.qc:0 crash_runaway | crash.qc:0 crash_dispatch | world.qc:0 StartFrame", 3, false},
      // mvdsv names no file for error(): the bridge looks for the function.
      {"mvdsv_error.txt", "the crash patch gave up", ":0 crash_error", 1, false},
      {"mvdsv_stack_overflow.txt", "stack overflow", "crash.qc:0 crash_recurse", 32, false},
      {"mvdsv_builtin.txt", "Bad builtin call number",
       "crash.qc:0 crash_builtin | crash.qc:0 crash_dispatch | world.qc:0 StartFrame", 3, false},
  };
  for (const Case& c : cases) {
    std::string output = Capture(c.capture);
    ASSERT_FALSE(output.empty()) << c.capture;
    CrashReport report = ReadCrashReport(output);
    EXPECT_TRUE(report.found) << c.capture;
    EXPECT_EQ(report.message, c.message) << c.capture;
    size_t shown = std::count(c.frames.begin(), c.frames.end(), '|') + 1;
    EXPECT_EQ(Frames(report, shown), c.frames) << c.capture;
    EXPECT_EQ(report.frames.size(), c.count) << c.capture;
    EXPECT_EQ(report.no_file_names, c.no_file_names) << c.capture;
  }
  // mvdsv's out-of-bounds write ends it by a signal with nothing printed.
  EXPECT_FALSE(ReadCrashReport(Capture("mvdsv_far_entity.txt")).found);
}

// Short outputs, each engine's lines as they come: darkplaces' and mvdsv's
// from the captures, FTE's as its servers print them.
TEST(CrashReport, EachEnginesForm) {
  struct Case {
    std::string name, output, message, frames;
  } cases[] = {
      {"FTE with line numbers",
       "    crash.qc:8: crash_nullcall\n    crash.qc:64: crash_dispatch\n    world.qc:24: StartFrame\n"
       "SV_Error: NULL function from qc (inside crash_nullcall).\n",
       "NULL function from qc (inside crash_nullcall).",
       "crash.qc:8 crash_nullcall | crash.qc:64 crash_dispatch | world.qc:24 StartFrame"},
      {"FTE without a line table",
       "    crash.qc : crash_nullcall+3\n    world.qc : StartFrame+6\n"
       "SV_Error: NULL function from qc (inside crash_nullcall).\n",
       "NULL function from qc (inside crash_nullcall).", "crash.qc:0 crash_nullcall | world.qc:0 StartFrame"},
      {"FTE's non-fatal error: the message first",
       "Ambient sound\nruntime error: entity 9999 is out of range\n    crash.qc:37: crash_far_entity\n"
       "    world.qc:13: StartFrame\nmap: start\n",
       "runtime error: entity 9999 is out of range", "crash.qc:37 crash_far_entity | world.qc:13 StartFrame"},
      {"darkplaces, colour codes and CR line ends",
       "Host_Error: NULL function in server\r\nQuakeC crash report for server:\r\n"
       "s2: crash.qc:16: \033[1;33mCALL0      GLOBAL206\033[m\r\n    crash.qc:16 : crash_nullcall : statement 1\r\n"
       "    world.qc:13 : StartFrame : statement 2\r\n",
       "NULL function in server", "crash.qc:16 crash_nullcall | world.qc:13 StartFrame"},
      {"mvdsv's stamps",
       "[2027-01-05 01:12:10] CALL0 \n[2027-01-05 01:12:10] 201(?\?\?)             \n"
       "[2027-01-05 01:12:10]     crash.qc : crash_nullcall\n[2027-01-05 01:12:10]     world.qc : StartFrame\n"
       "[2027-01-05 01:12:10] <NO FUNCTION>\n[2027-01-05 01:12:10] NULL function\n"
       "[2027-01-05 01:12:10] ERROR: SV_Error: Program error",
       "NULL function", "crash.qc:0 crash_nullcall | world.qc:0 StartFrame"},
      {"folders in the list's paths",
       "Host_Error: NULL function in server\n    monsters/ogre.qc:120 : ogre_smash : statement 9\n",
       "NULL function in server", "monsters/ogre.qc:120 ogre_smash"},
      {"only the first error",
       "Host_Error: stack overflow\n    a.qc:1 : first : statement 1\nQuake Error: Host_Error: stack overflow\n"
       "Host_Error: NULL function in server\n    b.qc:2 : second : statement 1\n",
       "stack overflow", "a.qc:1 first"},
  };
  for (const Case& c : cases) {
    CrashReport report = ReadCrashReport(c.output);
    EXPECT_TRUE(report.found) << c.name;
    EXPECT_EQ(report.message, c.message) << c.name;
    EXPECT_EQ(Frames(report), c.frames) << c.name;
  }
}

// Lines that look a little like frames or errors, and are not a QuakeC error.
TEST(CrashReport, NoQuakeCErrorInOrdinaryOutput) {
  const char* outputs[] = {
      "",
      // darkplaces: a Host_Error before the progs ran, and its map spam.
      "Server using port 27961\nQuake Error: Host_Error: Mod_LoadBrushModel: maps/start.bsp has edges but no "
      "vertexes\n",
      // The profile darkplaces prints before a runaway report, alone.
      "server Profile:\n          1    19999998           0           0           0    inf% crash_runaway\n",
      // mvdsv's entity dump and a model error of its own.
      "[2027-01-05 01:12:11] modelindex\n[2027-01-05 01:12:11]   1.0\n[2027-01-05 01:12:11]   '0 0 0' : x y\n"
      "[2027-01-05 01:12:02] ERROR: SV_Error: SV_ModelIndex: model progs/player.mdl not precached",
      "    indented text : with words\n    key : \"value\"\n",
  };
  for (const char* output : outputs) EXPECT_FALSE(ReadCrashReport(output).found) << output;
}

// A stack overflow's thousand frames behind megabytes of console spam: one
// pass over the output.
TEST(CrashReport, LongOutputs) {
  std::string output;
  for (int i = 0; i < 200000; ++i)
    output += "[2027-01-05 01:12:11] \033[1;35mspam line " + std::to_string(i) + "\033[m\n";
  output += "Host_Error: stack overflow\n";
  for (int i = 0; i < 1000; ++i) output += "    crash.qc:42 : crash_recurse : statement 1\n";
  output += "    world.qc:13 : StartFrame : statement 2\nQuake Error: Host_Error: stack overflow\n";
  for (int i = 0; i < 200000; ++i) output += "    crash.qc:42 : crash_recurse : statement 1\n";
  CrashReport report = ReadCrashReport(output);
  EXPECT_EQ(report.message, "stack overflow");
  ASSERT_EQ(report.frames.size(), 1001u);
  EXPECT_EQ(report.frames.back().function, "StartFrame");
}

TEST(CrashReport, PlainConsoleLine) {
  struct Case {
    std::string line, plain;
  } cases[] = {
      {"s2: crash.qc:16: \033[1;33mCALL0      GLOBAL206\033[m", "s2: crash.qc:16: CALL0      GLOBAL206"},
      {"[2027-01-04 23:18:35]     crash.qc : crash_nullcall", "    crash.qc : crash_nullcall"},
      {"[2027-01-04 23:18:35] x\r", "x"},
      // Only a whole stamp at the start goes.
      {"[2027-01-04 23:18] x", "[2027-01-04 23:18] x"},
      {"a [2027-01-04 23:18:35] b", "a [2027-01-04 23:18:35] b"},
      {"cut \033[1;3", "cut"},
      {"\033", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(PlainConsoleLine(c.line), c.plain) << c.line;
}

TEST(CrashReport, FunctionDefinitionLine) {
  const std::string source =
      "void() crash_nullcall;\n"                    // 1: a prototype
      "// void() crash_nullcall = { };\n"           // 2: a comment
      "/* void crash_nullcall() {\n"                // 3
      "} */\n"                                      // 4
      ".void() crash_hook;\n"                       // 5: a field
      "void() crash_dispatch = { crash_nullcall (); };\n"  // 6: a call
      "void() crash_nullcall =\n"                   // 7: the definition
      "{\n"                                         // 8
      "};\n"                                        // 9
      "void crash_nullcall() { };\n"                // 10: a second one
      "void(float depth) crash_recurse = { crash_recurse (depth + 1); };\n"  // 11
      "float crash_sum(float a, float b)\n"         // 12
      "{ return a + b; };\n"                        // 13
      "void() army_stand1 = [$stand1, army_stand2] { };\n"  // 14
      "void(string e) error = #10;\n"               // 15: a builtin
      "string s = \"void() in_string = {\";\n"      // 16
      "float crash_proto(float a);\n";              // 17
  struct Case {
    std::string function;
    int line;
  } cases[] = {
      {"crash_nullcall", 7}, {"crash_dispatch", 6}, {"crash_recurse", 11}, {"crash_sum", 12},
      {"army_stand1", 14},   {"error", 0},          {"in_string", 0},      {"crash_proto", 0},
      {"crash_hook", 0},     {"CRASH_NULLCALL", 0}, {"missing", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(FunctionDefinitionLine(source, c.function), c.line) << c.function;
}

TEST(CrashReport, LineTable) {
  struct Case {
    std::string progs, table;
  } cases[] = {
      {"progs.dat", "progs.lno"},
      {"../qwprogs.dat", "../qwprogs.lno"},
      {"C:\\QUAKE\\MOD\\PROGS.DAT", "C:\\QUAKE\\MOD\\PROGS.lno"},
      {"game.x", "game.lno"},
      {"my.mod/progs", "my.mod/progs.lno"},
  };
  for (const Case& c : cases) EXPECT_EQ(LineTableName(c.progs), c.table) << c.progs;

  EXPECT_EQ(JudgeLineTable(false, 0, 100), LineTable::kMissing);
  EXPECT_EQ(JudgeLineTable(true, 99, 100), LineTable::kStale);
  EXPECT_EQ(JudgeLineTable(true, 100, 100), LineTable::kCurrent);
  EXPECT_EQ(JudgeLineTable(true, 101, 100), LineTable::kCurrent);
}

TEST(CrashReport, TheLineSaid) {
  struct Case {
    std::string file;
    int line;
    std::string function, message, said;
  } cases[] = {
      {"CRASH.QC", 8, "crash_nullcall", "NULL function in server",
       "QuakeC error in CRASH.QC line 8, in crash_nullcall: NULL function in server"},
      {"CRASH.QC", 0, "crash_nullcall", "NULL function", "QuakeC error in CRASH.QC, in crash_nullcall: NULL function"},
      {"", 0, "crash_nullcall", "NULL function in server", "QuakeC error in crash_nullcall: NULL function in server"},
      {"MONSTERS\\OGRE.QC", 120, "ogre_smash", "", "QuakeC error in MONSTERS\\OGRE.QC line 120, in ogre_smash"},
  };
  for (const Case& c : cases) EXPECT_EQ(CrashLine(c.file, c.line, c.function, c.message), c.said);

  CrashReport report;
  EXPECT_EQ(InnermostFrame(report), nullptr);
  report.frames = {{"", 0, "builtin_caller"}, {"crash.qc", 16, "crash_nullcall"}, {"world.qc", 13, "StartFrame"}};
  EXPECT_EQ(InnermostFrame(report)->function, "crash_nullcall");
  report.frames = {{"", 0, "a"}, {"", 0, "b"}};
  EXPECT_EQ(InnermostFrame(report)->function, "a");
}
