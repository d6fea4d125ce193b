#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/dos_tree.h"

namespace {

// A mapping the layer cannot honour ends the run before anything is drawn.
TEST(DriveMapping, BadMappingsEndBeforeAnythingIsDrawn) {
  DosTree tree;
  tree.Dir("QUAKE");
  tree.Dir("ELSEWHERE");
  struct Case {
    std::string drives;
    std::string cwd;
    std::string names;  // what the message must name
  } cases[] = {
      {"C", tree.Path("QUAKE"), "\"C\""},
      {"CC=" + tree.Root(), tree.Path("QUAKE"), "CC="},
      {"1=" + tree.Root(), tree.Path("QUAKE"), "1="},
      {"C=" + tree.Path("MISSING"), tree.Path("QUAKE"), "MISSING"},
      {"C=" + tree.Root() + ";D=" + tree.Path("QUAKE/x"), tree.Path("QUAKE"), "D="},
      {"C=" + tree.Path("QUAKE"), tree.Path("ELSEWHERE"), "ELSEWHERE"},  // the working directory is on no drive
  };
  for (const Case& c : cases) {
    TalmexRun run;
    run.cwd = c.cwd;
    run.drives = c.drives;
    run.input = "\r";
    TalmexResult result = RunTalmex(run);
    EXPECT_EQ(result.exitCode, 2) << c.drives;
    EXPECT_EQ(result.out, "") << c.drives;
    EXPECT_NE(result.err.find(c.names), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "one line: " << result.err;
  }
}

// A working directory removed before the start has no path the host can
// give: the run ends saying so, with or without a mapping.
TEST(DriveMapping, RemovedWorkingDirectoryEndsTheRun) {
  DosTree tree;
  for (std::string drives : {std::string(), "C=" + tree.Root()}) {
    tree.Dir("QUAKE");
    TalmexRun run;
    run.cwd = tree.Path("QUAKE");
    run.drives = drives;
    run.input = "\r";
    run.command = {"/bin/sh", "-c", "rmdir \"$(pwd)\" && exec \"$0\"", TALMEX_BINARY};
    TalmexResult result = RunTalmex(run);
    EXPECT_EQ(result.exitCode, 2) << drives;
    EXPECT_EQ(result.out, "") << drives;
    EXPECT_EQ(result.err, "talmex: the working directory cannot be read\n") << drives;
  }
}

TEST(DriveMapping, LettersInEitherCaseAndTheLongestPrefixWin) {
  DosTree tree;
  tree.File("QUAKE/QUAKE.EXE", "");
  tree.File("QUAKE/MYMOD/PROGS.SRC", "");
  TalmexRun run;
  run.cwd = tree.Path("QUAKE");
  run.drives = "c=" + tree.Root() + ";;q=" + tree.Path("QUAKE");
  run.input = "mymod\r";
  TalmexResult result = RunTalmex(run);
  // No compiler anywhere: the run ends after the scan, with TALMEX.INI
  // written on drive Q:, which holds the working directory.
  EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
  EXPECT_EQ(tree.Read("QUAKE/TALMEX.INI"), "Q:\\\r\nQ:\\MYMOD\r\n");
}

// No compiler anywhere: each run ends after the scan, with TALMEX.INI
// written in the Quake directory, where the shell started.
TalmexResult StartInQuake(const DosTree& tree, const std::string& cwd, const std::string& drives) {
  unlink(tree.Path("QUAKE/TALMEX.INI").c_str());
  TalmexRun run;
  run.cwd = cwd;
  run.drives = drives;
  run.input = "mymod\r";
  return RunTalmex(run);
}

// However a drive's root or the start directory is spelt (through a link,
// with a trailing "/" or with ".."), the shell stands on the real directory.
TEST(DriveMapping, RootsAndStartThroughLinksAndDots) {
  DosTree tree;
  tree.File("QUAKE/QUAKE.EXE", "");
  tree.File("QUAKE/MYMOD/PROGS.SRC", "");
  ASSERT_EQ(symlink("QUAKE", tree.Path("LINK").c_str()), 0);
  struct Case {
    std::string drives, cwd, ini;
  } cases[] = {
      {"C=" + tree.Path("LINK") + "/", tree.Path("LINK"), "C:\\\r\nC:\\MYMOD\r\n"},
      {"C=" + tree.Path("QUAKE/MYMOD/.."), tree.Path("LINK/MYMOD/.."), "C:\\\r\nC:\\MYMOD\r\n"},
      {"D=" + tree.Root() + "/./;Q=" + tree.Path("LINK"), tree.Path("LINK/MYMOD/.."), "Q:\\\r\nQ:\\MYMOD\r\n"},
      {"C=" + tree.Path("LINK") + "/..", tree.Path("LINK"), "C:\\QUAKE\r\nC:\\QUAKE\\MYMOD\r\n"},
  };
  for (const Case& c : cases) {
    TalmexResult result = StartInQuake(tree, c.cwd, c.drives);
    EXPECT_EQ(result.exitCode, 1) << c.drives << "\n" << result.out << result.err;
    EXPECT_EQ(tree.Read("QUAKE/TALMEX.INI"), c.ini) << c.drives;
  }
}

// Without TALMEX_DRIVES, as an installed shell runs, C: is the host's root.
TEST(DriveMapping, WithoutAMappingCIsTheHostRoot) {
  DosTree tree;
  tree.File("QUAKE/QUAKE.EXE", "");
  tree.File("QUAKE/MYMOD/PROGS.SRC", "");
  TalmexResult result = StartInQuake(tree, tree.Path("QUAKE"), "");
  EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
  std::string quake = tree.MachineDosPath('C', "QUAKE");
  if (quake.empty()) GTEST_SKIP() << "the tree's path holds a name that is no 8.3 name: " << tree.Root();
  EXPECT_EQ(tree.Read("QUAKE/TALMEX.INI"), quake + "\r\n" + quake + "\\MYMOD\r\n");
}

// An installed talmex, its bridges in share/talmex/tools beside it: a
// mapping that leaves them off every drive leaves them off the DOS PATH, and
// the shell says so before it reports the missing tool; a mapping that holds
// them finds them.
TEST(DriveMapping, BridgesOffEveryDriveAreNamedBeforeTheMissingTool) {
  DosTree tree;
  tree.File("QUAKE/QUAKE.EXE", "");
  tree.File("QUAKE/MYMOD/PROGS.SRC", "");
  std::filesystem::create_directories(tree.Path("usr/bin"));
  std::filesystem::copy_file(TALMEX_BINARY, tree.Path("usr/bin/talmex"));
  std::string bridges = tree.Path("usr/share/talmex/tools");
  std::filesystem::create_directories(bridges);
  for (const char* bridge : {"EDIT.COM", "QCCDOS.EXE", "QUAKE.EXE"}) {
    std::filesystem::copy_file(std::string(TALMEX_TOOLS_DIR) + "/" + bridge, bridges + "/" + bridge);
  }
  TalmexRun run;
  run.cwd = tree.Path("QUAKE");
  run.command = {tree.Path("usr/bin/talmex")};
  run.args = {"molp"};
  run.input = "mymod\r";
  run.drives = "Q=" + tree.Path("QUAKE");
  TalmexResult off = RunTalmex(run);
  EXPECT_EQ(off.exitCode, 1) << off.out << off.err;
  // One line, in rows broken between words as the shell's own lines are.
  EXPECT_NE(off.out.find("QC files read...\r\n\r\n" +
                         ScreenRows("The bridges in " + bridges +
                                    " lie on no drive, so they are not on the DOS PATH: add T=" + bridges +
                                    " to TALMEX_DRIVES.") +
                         "Please put QCCDOS.EXE"),
            std::string::npos)
      << off.out;
  EXPECT_TRUE(off.out.ends_with(".\r\nPlease put QCCDOS.EXE into the same directory as the QC files.\r\n")) << off.out;

  run.drives += ";T=" + bridges;
  TalmexResult on = RunTalmex(run);
  EXPECT_EQ(on.out.find("The bridges in"), std::string::npos) << on.out;
  EXPECT_NE(on.out.find("QuakeC Compilier found...\r\nEDIT.COM found..."), std::string::npos) << on.out;
}

TEST(CommandLine, HelpAndVersionComeBeforeAnythingElse) {
  DosTree tree;
  for (const char* option : {"--help", "--version"}) {
    TalmexRun run;
    run.cwd = tree.Root();
    run.drives = "C=" + tree.Path("NOT-THERE");  // never looked at
    run.args = {option};
    TalmexResult result = RunTalmex(run);
    EXPECT_EQ(result.exitCode, 0) << option;
    if (option == std::string("--help")) {
      EXPECT_EQ(result.out.rfind("Usage: talmex [MOLP]\n", 0), 0u) << result.out;
      EXPECT_NE(result.out.find("  mkdir -p ~/quake\n  cp "), std::string::npos) << result.out;
      EXPECT_TRUE(result.out.ends_with("Report bugs as \"Reporting bugs\" in Zorvane's README says\n"
                                       "(/usr/share/doc/zorvane/README.md.gz from the Debian package).\n"))
          << result.out;
    } else {
      // GNU's layout: the release last on the first line, then copyright and licence.
      EXPECT_EQ(result.out.rfind("talmex (Zorvane) " TALMEX_RELEASE "\nCopyright (C) 2026 The Zorvane developers\n"
                                 "License MIT: ", 0), 0u) << result.out;
    }
    EXPECT_EQ(result.out.find("\x1b[H"), std::string::npos);
  }
}

// getopt_long's rules and words: the first option decides wherever it
// stands, a long one may be cut short, "--" ends the options. A refused one
// starts nothing: no screen, no TALMEX.INI.
TEST(CommandLine, OptionsAreReadAsGnuProgramsReadThem) {
  const std::string tryHelp = "Try 'talmex --help' for more information.\n";
  // A started shell answers the patch prompt and writes TALMEX.INI.
  auto StartWith = [](const DosTree& tree, const std::vector<std::string>& args) {
    tree.File("QUAKE/QUAKE.EXE", "");
    tree.File("QUAKE/MYMOD/PROGS.SRC", "");
    TalmexRun run;
    run.cwd = tree.Path("QUAKE");
    run.drives = "C=" + tree.Root();
    run.args = args;
    run.input = "mymod\r";
    return RunTalmex(run);
  };
  struct Case {
    std::vector<std::string> args;
    std::string err;  // the refusal, "" where the option is taken
    std::string out;  // the beginning of the output; "" for a started shell
  } cases[] = {
      {{"--hlep"}, "talmex: unrecognized option '--hlep'\n", ""},
      {{"-h"}, "talmex: invalid option -- 'h'\n", ""},
      {{"-V"}, "talmex: invalid option -- 'V'\n", ""},
      {{"-molp"}, "talmex: invalid option -- 'm'\n", ""},
      {{"--molp=1"}, "talmex: unrecognized option '--molp=1'\n", ""},
      {{"--help=all"}, "talmex: option '--help' doesn't allow an argument\n", ""},
      {{"--help="}, "talmex: option '--help' doesn't allow an argument\n", ""},
      {{"--=x"}, "talmex: unrecognized option '--=x'\n", ""},
      {{"--vers=1"}, "talmex: option '--version' doesn't allow an argument\n", ""},
      {{"MOLP", "--hlep"}, "talmex: unrecognized option '--hlep'\n", ""},
      {{"--hlep", "--help"}, "talmex: unrecognized option '--hlep'\n", ""},
      {{"--help", "--hlep"}, "", "Usage: talmex [MOLP]\n"},
      {{"molp", "--he"}, "", "Usage: talmex [MOLP]\n"},
      {{"--v"}, "", "talmex (Zorvane) " TALMEX_RELEASE "\n"},
  };
  for (const Case& c : cases) {
    std::string trace;
    for (const std::string& arg : c.args) trace += " " + arg;
    SCOPED_TRACE("talmex" + trace);
    DosTree tree;
    TalmexResult result = StartWith(tree, c.args);
    if (c.err.empty()) {
      EXPECT_EQ(result.exitCode, 0);
      EXPECT_EQ(result.err, "");
      EXPECT_EQ(result.out.rfind(c.out, 0), 0u) << result.out;
    } else {
      EXPECT_EQ(result.exitCode, 2);
      EXPECT_EQ(result.err, c.err + tryHelp);
      EXPECT_EQ(result.out, "");
    }
    EXPECT_FALSE(tree.Exists("QUAKE/TALMEX.INI"));
  }
  // Words, not options: the shell starts and writes TALMEX.INI.
  for (std::vector<std::string> args : {std::vector<std::string>{"-"}, {"--", "--hlep"}, {"molp", "-", "x"}}) {
    DosTree tree;
    TalmexResult result = StartWith(tree, args);
    EXPECT_EQ(result.out.rfind("\x1b[H\x1b[2JZorvane v0.8 Beta", 0), 0u) << args.back() << "\n" << result.out;
    EXPECT_EQ(result.err.find("option"), std::string::npos) << result.err;
    EXPECT_EQ(tree.Read("QUAKE/TALMEX.INI"), "C:\\QUAKE\r\nC:\\QUAKE\\MYMOD\r\n") << args.back();
  }
}

}  // namespace
