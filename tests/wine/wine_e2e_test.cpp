// The Windows talmex.exe under Wine against the Linux talmex: the same keys
// on the same world give the same screens, files, exit status and calls of
// the programs started. The programs are stand-ins on each side: a copy of
// fake_tool.exe under Wine (Wine does not wait for a Unix program), a shell
// script that records the same on Linux. Run by the Windows stage
// (scripts/test-windows), which sets TALMEX_WINDOWS_BUILD and the prefix.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/dos_tree.h"
#include "support/file_time.h"
#include "support/patch_world.h"

using namespace patch_world;

namespace {

namespace fs = std::filesystem;

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// A Linux path as Wine shows it: on Z:, backslashes.
std::string WinePath(std::string path) {
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return "Z:" + path;
}

enum class Host { kLinux, kWindows };

// The tree of one side; the world is laid out the same on both.
struct Side {
  Host host;
  DosTree tree;

  std::string Native(const std::string& relative = "") const {
    return host == Host::kWindows ? WinePath(tree.Path(relative)) : tree.Path(relative);
  }
  // A program stand-in that records its name, directory and arguments in
  // "ran" and says "fake ran".
  void Program(const std::string& relative) const {
    if (host == Host::kWindows) {
      tree.File(relative, "");
      fs::copy_file(Env("TALMEX_WINDOWS_BUILD") + "/test-programs/fake_tool.exe", tree.Path(relative),
                    fs::copy_options::overwrite_existing);
    } else {
      tree.Tool(relative, "{ echo \"prog=${0##*/}\"; echo \"cwd=$PWD\"; for a in \"$@\"; do echo \"arg=$a\"; done; } >> \"" +
                              tree.Path("ran") + "\"\nprintf 'fake ran\\r\\n'\nexit ${FAKE_STATUS:-0}");
    }
  }
  // The record with this side's tree as <root> and "/" between components.
  std::string Ran() const {
    if (!tree.Exists("ran")) return "";
    std::string ran = tree.Read("ran"), root = Native(), result;
    for (std::size_t at; (at = ran.find(root)) != std::string::npos;) ran.replace(at, root.size(), "<root>");
    for (char c : ran) {
      if (c == '\r') continue;
      result += c == '\\' ? '/' : c;
    }
    return result;
  }
};

struct Outcome {
  TalmexResult result;
  std::string ran;
};

// The run of one side, the drives given as "C=" for the tree (or as they
// stand when they name no tree), the tools on PATH.
TalmexResult RunSide(const Side& side, const std::string& cwd, const std::string& keys, std::vector<std::string> args,
                 std::string drives = "tree") {
  TalmexRun run;
  run.cwd = side.tree.Path(cwd);
  run.args = std::move(args);
  run.input = keys;
  run.drives = drives == "tree" ? "C=" + side.Native() : drives;
  if (side.host == Host::kWindows) {
    // A copy with no tools\ beside it: not installed, as the Linux talmex.
    std::string talmex = side.tree.Path("bin/talmex.exe");
    if (!fs::exists(talmex)) {
      side.tree.Dir("bin");
      fs::copy_file(Env("TALMEX_WINDOWS_BUILD") + "/talmex.exe", talmex);
    }
    run.command = {Env("TALMEX_WINE"), talmex};
    run.path = "/usr/bin:/bin";
    run.env = {"WINEPREFIX=" + Env("WINEPREFIX"), "WINEDEBUG=-all", "WINEDLLOVERRIDES=mscoree,mshtml=",
               "WINEPATH=" + side.Native("tools"), "FAKE_LOG=" + side.Native("ran")};
  } else {
    run.path = side.tree.Path("tools") + ":/usr/bin:/bin";
  }
  return RunTalmex(run);
}

class WineAgainstLinux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Env("TALMEX_WINDOWS_BUILD").empty() || Env("TALMEX_WINE").empty() ||
        !fs::exists(Env("TALMEX_WINDOWS_BUILD") + "/talmex.exe")) {
      GTEST_SKIP() << "no Windows build to run (scripts/test-windows runs these)";
    }
  }

  // Lays out the world on both sides, runs the same keys and compares all
  // that the user and the programs see; the Windows outcome for more checks.
  Outcome Both(const std::function<void(const Side&)>& world, const std::string& cwd, const std::string& keys,
               const std::vector<std::string>& args = {"molp"}) {
    world(linux_);
    world(windows_);
    // Side by side: the compile's pause would otherwise be waited out twice.
    Outcome on[2];
    auto windows = std::async(std::launch::async, [&] { return RunSide(windows_, cwd, keys, args); });
    on[0].result = RunSide(linux_, cwd, keys, args);
    on[1].result = windows.get();
    on[0].ran = linux_.Ran();
    on[1].ran = windows_.Ran();
    EXPECT_FALSE(on[1].result.timedOut);
    EXPECT_EQ(on[1].result.exitCode, on[0].result.exitCode) << on[1].result.out << on[1].result.err;
    EXPECT_EQ(on[1].result.out, on[0].result.out);
    EXPECT_EQ(on[1].result.err, on[0].result.err);
    EXPECT_EQ(on[1].ran, on[0].ran);
    return on[1];
  }

  // The files of a side, for comparing what the shell wrote.
  std::string Read(Host host, const std::string& relative) {
    return (host == Host::kWindows ? windows_ : linux_).tree.Read(relative);
  }

  Side linux_{Host::kLinux, {}};
  Side windows_{Host::kWindows, {}};
};

// QUAKE with QUAKE.EXE (a stand-in) and MYPATCH, the tools in TOOLS.
void Usual(const Side& side) {
  side.Program("quake/QUAKE.EXE");
  side.tree.File("quake/id1/pak0.pak", "");
  AddPatch(side.tree, "quake/mypatch", "../progs.dat\r\ndefs.qc\r\nweapons.qc\r\n", {"defs.qc", "weapons.qc"});
  side.tree.Dir("tools");
  side.Program("tools/QCCDOS.EXE");
  side.Program("tools/EDIT.COM");
}

void WithIni(const Side& side) {
  Usual(side);
  side.tree.File("home/TALMEX.INI", kUsualIni);
}

TEST_F(WineAgainstLinux, StartUpToTheMenuAndTheFarewell) {
  Outcome on = Both(WithIni, "home", "mypatch\rq\r");
  EXPECT_EQ(on.result.exitCode, 0);
  EXPECT_NE(on.result.out.find("Launching menu...."), std::string::npos) << on.result.out;
  EXPECT_NE(on.result.out.find(kFarewell), std::string::npos) << on.result.out;
}

TEST_F(WineAgainstLinux, StartUpWithItsPausesAndTheToolsMissing) {
  Outcome on = Both([](const Side& side) {
    side.Program("quake/QUAKE.EXE");
    AddPatch(side.tree, "quake/mypatch", "defs.qc\r\n", {"defs.qc"});
  }, "quake", "mypatch\r", {});
  EXPECT_EQ(on.result.exitCode, 1);
  EXPECT_NE(on.result.out.find("Please put QCCDOS.EXE"), std::string::npos) << on.result.out;
}

// Started in the Quake directory without TALMEX.INI: the list of patches,
// a wrong answer, then the patch; TALMEX.INI is written in DOS form.
TEST_F(WineAgainstLinux, PatchSelectionWithTheListAndTalmexIni) {
  Outcome on = Both([](const Side& side) {
    Usual(side);
    AddPatch(side.tree, "quake/second", "items.qc\r\n", {"items.qc"});
    side.tree.Dir("quake/nopatch");
  }, "quake", "list\rnosuch\rmypatch\rq\r");
  EXPECT_EQ(on.result.exitCode, 0);
  EXPECT_NE(on.result.out.find("The following are valid QuakeC Patches:"), std::string::npos) << on.result.out;
  EXPECT_EQ(Read(Host::kWindows, "quake/TALMEX.INI"), "C:\\QUAKE\r\nC:\\QUAKE\\MYPATCH\r\n");
  EXPECT_EQ(Read(Host::kWindows, "quake/TALMEX.INI"), Read(Host::kLinux, "quake/TALMEX.INI"));
}

// The scanner: long names shown whole, line ends of every kind, missing
// files counted, subdirectories by the word rules.
TEST_F(WineAgainstLinux, TheScannerWithLongNames) {
  Outcome on = Both([](const Side& side) {
    Usual(side);
    side.tree.File("quake/mypatch/progs.src",
                   "../progs.dat\r\ndefs.qc\nextras_long_name.qc\r\n// a comment\r\nsub/deep.qc missing.qc\r\n"
                   "weapons_extra.qc\x1a" "after.qc\r\n");
    side.tree.File("quake/mypatch/extras_long_name.qc", "");
    side.tree.File("quake/mypatch/weapons_extra.qc", "");
    side.tree.File("quake/mypatch/sub/deep.qc", "");
  }, "quake", "mypatch\rq\r");
  EXPECT_NE(on.result.out.find("Reading: EXTRAS_LONG_NAME.QC"), std::string::npos) << on.result.out;
  EXPECT_NE(on.result.out.find("Reading: WEAPONS_EXTRA.QC"), std::string::npos) << on.result.out;
}

// A code base of long names that share their first letters, and packs of
// long names below one game directory: the same names on both hosts, in
// the menu, in "list" and in TALMEX.INI.
TEST_F(WineAgainstLinux, TheMenuAndListOfLongNames) {
  Outcome on = Both([](const Side& side) {
    Usual(side);
    std::string source = "progs.dat\r\n";
    for (const char* base : {"monster_zombie", "monster_dog_rottweiler", "monster_baboon", "monster_dog",
                             "monster_fiend", "monster_soldier_pistol", "m_soldier_pistol", "custom_mdls"}) {
      source += std::string(base) + ".qc\r\n";
      side.tree.File("quake/malice/" + std::string(base) + ".qc", "");
    }
    side.tree.File("quake/malice/progs.src", source);
    for (const char* pack : {"quakec", "quakec_hipnotic", "quakec_rogue", "quakec_ctf"}) {
      AddPatch(side.tree, "quake/rerel/" + std::string(pack), "defs.qc\r\n", {"defs.qc"});
    }
  }, "quake", "list\rmalice\rq\r");
  EXPECT_EQ(on.result.exitCode, 0);
  for (const char* shown : {"MONSTER_DOG_ROTTWEILER", "M_SOLDIER_PISTOL", "CUSTOM_MDLS", "REREL\\QUAKEC_HIPNOTIC",
                            "REREL\\QUAKEC_CTF"}) {
    EXPECT_NE(on.result.out.find(shown), std::string::npos) << shown << "\n" << on.result.out;
  }
  EXPECT_EQ(Read(Host::kWindows, "quake/TALMEX.INI"), "C:\\QUAKE\r\nC:\\QUAKE\\MALICE\r\n");
}

// Every menu command, with the programs it starts: E and M give the editor
// the host's spelling, N appends to PROGS.SRC in its own line ends, C runs
// the compiler in the patch directory, T the game with the patch, L lists,
// W changes the patch, Q ends.
TEST_F(WineAgainstLinux, EveryMenuCommand) {
  Outcome on = Both([](const Side& side) {
    Usual(side);
    side.tree.File("quake/mypatch/progs.src", "progs.dat\ndefs.qc\nweapons.qc");
    side.tree.File("quake/mypatch/extra.qc", "");
    side.tree.File("quake/mypatch/PROGS.DAT", std::string(1234, 'p'));
    // The same stamp on both sides, shown in the status line.
    SetFileTimes(side.tree.Path("quake/mypatch/PROGS.DAT"), 1700000000);
    AddPatch(side.tree, "quake/second", "progs.dat\r\nitems.qc\r\n", {"items.qc"});
  }, "quake", "mypatch\rE\rweapons\rM\rN\rextra\rC\ry\rT\rL\r\rW\rsecond\rE\ritems\rQ\r");
  EXPECT_EQ(on.result.exitCode, 0);
  EXPECT_EQ(Read(Host::kWindows, "quake/mypatch/progs.src"), "progs.dat\ndefs.qc\nweapons.qc\nextra.qc\n");
  EXPECT_NE(on.result.out.find("PROGS.DAT (1234 bytes) last modified on "), std::string::npos) << on.result.out;
  EXPECT_EQ(on.ran,
            "prog=EDIT.COM\ncwd=<root>/quake/mypatch\narg=weapons.qc\n"
            "prog=EDIT.COM\ncwd=<root>/quake/mypatch\narg=progs.src\n"
            "prog=EDIT.COM\ncwd=<root>/quake/mypatch\narg=extra.qc\n"
            "prog=QCCDOS.EXE\ncwd=<root>/quake/mypatch\n"
            "prog=QUAKE.EXE\ncwd=<root>/quake\narg=-game\narg=mypatch\n"
            "prog=EDIT.COM\ncwd=<root>/quake/second\narg=items.qc\n");
}

// A code base in the shape of today's: the sources in mymod/src, the output
// in the game directory, fteqcc's list block with a subdirectory. The
// patch prompt takes the game directory, E the file below by its own name,
// N goes into the block, T runs the game on mymod.
TEST_F(WineAgainstLinux, ACodeBaseInItsSourceFolder) {
  Outcome on = Both([](const Side& side) {
    Usual(side);
    side.tree.File("quake/mymod/src/progs.src",
                   "#pragma PROGS_DAT \"../progs.dat\"\r\n#includelist\r\n\tdefs.qc\r\n\tmonsters/ogre.qc\r\n#endlist\r\n");
    side.tree.File("quake/mymod/src/defs.qc", "");
    side.tree.File("quake/mymod/src/monsters/ogre.qc", "");
    side.tree.File("quake/mymod/src/extra.qc", "");
    side.tree.File("quake/mymod/progs.dat", std::string(99, 'p'));
    SetFileTimes(side.tree.Path("quake/mymod/progs.dat"), timespec{1700000000, 0});
  }, "quake", "list\rmymod\rE\rogre\rN\rextra\rT\rQ\r");
  EXPECT_EQ(on.result.exitCode, 0);
  EXPECT_NE(on.result.out.find("Reading: MONSTERS\\OGRE.QC"), std::string::npos) << on.result.out;
  EXPECT_NE(on.result.out.find("PROGS.DAT (99 bytes) last modified on "), std::string::npos) << on.result.out;
  EXPECT_EQ(Read(Host::kWindows, "quake/TALMEX.INI"), "C:\\QUAKE\r\nC:\\QUAKE\\MYMOD\\SRC\r\n");
  EXPECT_EQ(Read(Host::kWindows, "quake/mymod/src/progs.src"),
            "#pragma PROGS_DAT \"../progs.dat\"\r\n#includelist\r\n\tdefs.qc\r\n\tmonsters/ogre.qc\r\n\textra.qc\r\n"
            "#endlist\r\n");
  EXPECT_EQ(Read(Host::kWindows, "quake/mymod/src/progs.src"), Read(Host::kLinux, "quake/mymod/src/progs.src"));
  EXPECT_EQ(on.ran,
            "prog=EDIT.COM\ncwd=<root>/quake/mymod/src\narg=monsters/ogre.qc\n"
            "prog=EDIT.COM\ncwd=<root>/quake/mymod/src\narg=extra.qc\n"
            "prog=QUAKE.EXE\ncwd=<root>/quake\narg=-game\narg=mymod\n");
}

// The ways a run ends: 2 for drives that cannot be mapped, before anything
// is drawn; 255 with a line on stderr when the input ends or Ctrl-C is
// typed at a prompt.
TEST_F(WineAgainstLinux, ExitStatuses) {
  Outcome ended = Both(WithIni, "home", "mypat");
  EXPECT_EQ(ended.result.exitCode, 255);
  EXPECT_EQ(ended.result.err, "talmex: console input ended\n");

  TalmexResult interrupted[2] = {RunSide(linux_, "home", "myp\x03", {"molp"}), RunSide(windows_, "home", "myp\x03", {"molp"})};
  EXPECT_EQ(interrupted[1].exitCode, 255);
  EXPECT_EQ(interrupted[1].err, "talmex: interrupted\n");
  EXPECT_EQ(interrupted[1].out, interrupted[0].out);

  TalmexResult malformed[2] = {RunSide(linux_, "home", "", {}, "C"), RunSide(windows_, "home", "", {}, "C")};
  EXPECT_EQ(malformed[1].exitCode, 2);
  EXPECT_EQ(malformed[1].out, "");
  EXPECT_EQ(malformed[1].err, "talmex: TALMEX_DRIVES: malformed entry \"C\" (expected LETTER=HOSTDIR)\n");
  EXPECT_EQ(malformed[1].err, malformed[0].err);
  TalmexResult missing = RunSide(windows_, "home", "", {}, "C=" + windows_.Native("nosuch"));
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_EQ(missing.err, "talmex: TALMEX_DRIVES: no such directory in entry \"C=" + windows_.Native("nosuch") + "\"\n");
}

// A read-only TALMEX.INI is read, but writing it after the patch question
// is refused: the run ends with its runtime error, the file as it was.
TEST_F(WineAgainstLinux, RuntimeErrorOnAReadOnlyFile) {
  Outcome on = Both([](const Side& side) {
    WithIni(side);
    chmod(side.tree.Path("home/TALMEX.INI").c_str(), 0444);
  }, "home", "mypatch\r");
  EXPECT_EQ(on.result.exitCode, 5);
  EXPECT_NE(on.result.out.find("Runtime error 005 at "), std::string::npos) << on.result.out;
  EXPECT_EQ(Read(Host::kWindows, "home/TALMEX.INI"), kUsualIni);
}

// Without TALMEX_DRIVES the drives are the machine's own: Wine's Z: is /.
TEST_F(WineAgainstLinux, WithoutMappingTheDrivesAreTheMachines) {
  Usual(windows_);
  TalmexResult result = RunSide(windows_, "quake", "mypatch\rq\r", {"molp"}, "");
  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
  std::string quake = windows_.tree.MachineDosPath('Z', "quake");
  if (quake.empty()) GTEST_SKIP() << "the tree's path holds a name that is no 8.3 name: " << windows_.tree.Root();
  EXPECT_EQ(windows_.tree.Read("quake/TALMEX.INI"), quake + "\r\n" + quake + "\\MYPATCH\r\n");
}

// talmex.exe and the bridges as the zip unpacks them, in home (ZORVANE);
// run with the tree as C: unless drives say otherwise, nothing on PATH.
TalmexResult RunUnpacked(const Side& side, const std::string& cwd, const std::string& keys,
                         std::vector<std::string> args, std::string drives = "tree",
                         const std::string& home = "zorvane") {
  const DosTree& tree = side.tree;
  std::string build = Env("TALMEX_WINDOWS_BUILD");
  if (!tree.Exists(home + "/talmex.exe")) {
    tree.Dir(home + "/tools");
    fs::copy_file(build + "/talmex.exe", tree.Path(home + "/talmex.exe"));
    for (const char* bridge : {"EDIT.COM", "QCCDOS.EXE", "QUAKE.EXE"}) {
      fs::copy_file(build + "/tools/" + bridge, tree.Path(home + "/tools/") + bridge);
    }
  }
  TalmexRun run;
  run.cwd = tree.Path(cwd);
  run.args = std::move(args);
  run.input = keys;
  run.drives = drives == "tree" ? "C=" + side.Native() : drives;
  run.command = {Env("TALMEX_WINE"), tree.Path(home + "/talmex.exe")};
  run.env = {"WINEPREFIX=" + Env("WINEPREFIX"), "WINEDEBUG=-all", "WINEDLLOVERRIDES=mscoree,mshtml="};
  return RunTalmex(run);
}

// Unpacked as the zip has it, talmex.exe finds the bridges in tools\ beside
// it with nothing on PATH: they come last in the DOS PATH.
TEST_F(WineAgainstLinux, BesideItsBridgesAsUnpacked) {
  windows_.Program("quake/QUAKE.EXE");
  AddPatch(windows_.tree, "quake/mypatch", "progs.dat\r\ndefs.qc\r\n", {"defs.qc"});
  TalmexResult result = RunUnpacked(windows_, "quake", "mypatch\rq\r", {"molp"});
  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
  EXPECT_NE(result.out.find("QuakeC Compilier found...\r\nEDIT.COM found..."), std::string::npos) << result.out;
}

// Its --help, redirected, gives the README's steps with the place it was
// unpacked to, each line ended CR LF once, in words cmd takes as they stand;
// --version likewise.
TEST_F(WineAgainstLinux, HelpGivesTheStepsForWhereItLies) {
  struct Case {
    std::string home;
    std::string quote;  // around a program's path, for cmd
    std::string set;    // the set command's word
  } cases[] = {
      {"zorvane", "", "TALMEX_DRIVES=Q=C:\\Quake;T=<home>\\tools"},
      {"Zorvane 0.8", "\"", "TALMEX_DRIVES=Q=C:\\Quake;T=<home>\\tools"},  // set keeps quotes in the value
      {"Q&A", "\"", "\"TALMEX_DRIVES=Q=C:\\Quake;T=<home>\\tools\""},    // but & would end the command
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.home);
    std::string home = windows_.Native(c.home);
    // A character cmd splits at anywhere in the place, $TMPDIR's own too,
    // gets the quotes.
    std::string quote = home.find_first_of(" &()[]{}^=;!'+,`~%") != std::string::npos ? "\"" : c.quote;
    TalmexResult help = RunUnpacked(windows_, "", "", {"--help"}, "tree", c.home);
    EXPECT_EQ(help.exitCode, 0) << help.err;
    EXPECT_EQ(help.out.find("\r\r"), std::string::npos) << help.out;
    std::size_t lines = 0;
    for (std::size_t at = help.out.find('\n'); at != std::string::npos; at = help.out.find('\n', at + 1), lines++) {
      EXPECT_TRUE(at > 0 && help.out[at - 1] == '\r') << "a line ends LF alone at " << at << ": " << help.out;
    }
    EXPECT_GE(lines, 10u) << help.out;
    EXPECT_TRUE(help.out.ends_with("\r\n"));
    std::string set = c.set;
    set.replace(set.find("<home>"), 6, home);
    for (const std::string& step : {"\r\n  copy " + quote + home + "\\tools\\QUAKE.EXE" + quote + " C:\\Quake\\\r\n"
                                    "  cd /d C:\\Quake\r\n"
                                    "  " + quote + home + "\\talmex.exe" + quote + "\r\n",
                                    "\r\n  set " + set + "\r\n",
                                    std::string("\r\nReport bugs as \"Reporting bugs\" in README.txt beside talmex.exe says.\r\n")}) {
      EXPECT_NE(help.out.find(step), std::string::npos) << step << "\nnot in:\n" << help.out;
    }
  }
  TalmexResult version = RunUnpacked(windows_, "", "", {"--version"});
  EXPECT_EQ(version.out.rfind("talmex (Zorvane) " TALMEX_RELEASE "\r\nCopyright (C) 2026 The Zorvane developers\r\n", 0), 0u)
      << version.out;
}

// A refused option is named as by talmex, not talmex.exe, and starts nothing.
TEST_F(WineAgainstLinux, RefusedOptionsStartNothing) {
  windows_.Program("quake/QUAKE.EXE");
  AddPatch(windows_.tree, "quake/mypatch", "progs.dat\r\ndefs.qc\r\n", {"defs.qc"});
  for (auto [arg, line] : {std::pair<std::string, std::string>{"--hlep", "unrecognized option '--hlep'"},
                           {"-h", "invalid option -- 'h'"},
                           {"--help=", "option '--help' doesn't allow an argument"},
                           {"--=x", "unrecognized option '--=x'"}}) {
    TalmexResult result = RunUnpacked(windows_, "quake", "mypatch\rq\r", {"molp", arg});
    EXPECT_EQ(result.exitCode, 2) << arg;
    EXPECT_EQ(result.out, "") << arg;
    EXPECT_EQ(result.err, "talmex: " + line + "\r\nTry 'talmex --help' for more information.\r\n");
    EXPECT_FALSE(windows_.tree.Exists("quake/TALMEX.INI"));
  }
}

// Paths in its messages are Windows paths: a working directory on no drive,
// and bridges that a mapping leaves off every drive, said before the
// missing compiler.
TEST_F(WineAgainstLinux, MessagesShowWindowsPaths) {
  windows_.Program("quake/QUAKE.EXE");
  AddPatch(windows_.tree, "quake/mypatch", "progs.dat\r\ndefs.qc\r\n", {"defs.qc"});
  windows_.tree.Dir("elsewhere");
  std::string quake = "Q=" + windows_.Native("quake");
  TalmexResult outside = RunUnpacked(windows_, "elsewhere", "", {}, quake);
  EXPECT_EQ(outside.exitCode, 2);
  EXPECT_EQ(outside.err, "talmex: TALMEX_DRIVES: the working directory " + windows_.Native("elsewhere") +
                             " lies on no drive\n");

  TalmexResult off = RunUnpacked(windows_, "quake", "mypatch\r", {"molp"}, quake);
  EXPECT_EQ(off.exitCode, 1) << off.out << off.err;
  std::string bridges = windows_.Native("zorvane/tools");
  // In rows broken between words, a path after a backslash.
  EXPECT_NE(off.out.find("QC files read...\r\n\r\n" +
                         ScreenRows("The bridges in " + bridges +
                                    " lie on no drive, so they are not on the DOS PATH: add T=" + bridges +
                                    " to TALMEX_DRIVES.") +
                         "Please put QCCDOS.EXE"),
            std::string::npos)
      << off.out;
}

}  // namespace
