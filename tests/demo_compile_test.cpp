#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/dos_tree.h"

namespace {

namespace fs = std::filesystem;

bool HaveFteqcc() { return access("/usr/bin/fteqcc", X_OK) == 0 || access("/usr/local/bin/fteqcc", X_OK) == 0; }

// The demo's HELLO patch in a Quake directory of its own, with the project's
// bridges as the tools, found through PATH on drive T:.
struct DemoQuake {
  DosTree tree;
  DemoQuake() {
    tree.File("QUAKE/QUAKE.EXE", "");
    tree.Dir("QUAKE/id1");
    fs::copy(std::string(TALMEX_SOURCE_DIR) + "/demo/hello", tree.Path("QUAKE/HELLO"));
  }
  TalmexResult Run(const std::string& keys) {
    TalmexRun run;
    run.cwd = tree.Path("QUAKE");
    run.drives = "C=" + tree.Root() + ";T=" + std::string(TALMEX_TOOLS_DIR);
    run.path = std::string(TALMEX_TOOLS_DIR) + ":/usr/local/bin:/usr/bin:/bin";
    run.args = {"molp"};
    run.input = keys;
    return RunTalmex(run);
  }
  std::string StatusLine(const std::string& file) {
    struct stat info;
    if (stat(tree.Path(file).c_str(), &info) != 0) return "no " + file;
    tm local;
    localtime_r(&info.st_mtime, &local);
    char text[128];
    std::snprintf(text, sizeof text, "PROGS.DAT (%lld bytes) last modified on %d-%02d-%d at %02d:%02d",
                  static_cast<long long>(info.st_size), local.tm_mon + 1, local.tm_mday, local.tm_year + 1900,
                  local.tm_hour, local.tm_min);
    return text;
  }
};

TEST(DemoCompile, TheCompilerBridgeBuildsProgsDatThatTheNextPassShows) {
  if (!HaveFteqcc()) GTEST_SKIP() << "fteqcc is not installed";
  DemoQuake demo;
  TalmexResult result = demo.Run("hello\rc\rq\r");
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  ASSERT_TRUE(demo.tree.Exists("QUAKE/HELLO/progs.dat")) << result.out;
  EXPECT_NE(result.out.find("Running QuakeC Compilier..."), std::string::npos);
  // The pass after the compile, the last menu before the farewell.
  std::string out = result.out;
  std::string menu = out.substr(0, out.rfind(kClear));
  menu = AfterLastClear(menu);
  EXPECT_NE(menu.find(demo.StatusLine("QUAKE/HELLO/progs.dat")), std::string::npos) << menu;
  EXPECT_NE(menu.find("CLIENT      DEFS     ITEMS     WORLD"), std::string::npos) << menu;
}

TEST(DemoCompile, ASyntaxErrorShowsTheCompilersMessageAndKeepsTheOldProgsDat) {
  if (!HaveFteqcc()) GTEST_SKIP() << "fteqcc is not installed";
  DemoQuake demo;
  demo.tree.File("QUAKE/HELLO/progs.dat", "the old progs");
  std::string client = demo.tree.Read("QUAKE/HELLO/client.qc");
  demo.tree.File("QUAKE/HELLO/client.qc", client + "\nvoid() Broken = { local float x; x = ; };\n");
  demo.tree.Tool("QUAKE/QUAKE.EXE", "echo \"$@\" >> \"" + demo.tree.Path("quake.log") + "\"");
  // With a PROGS.DAT the compile is confirmed, and the ten-second pause
  // follows; "T" then asks before it starts the old one, and N starts nothing.
  TalmexResult result = demo.Run("hello\rc\ry\rt\rn\rq\r");
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  EXPECT_EQ(demo.tree.Read("QUAKE/HELLO/progs.dat"), "the old progs");
  EXPECT_NE(result.out.find("client.qc"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("error"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("QuakeC Compilier finished..."), std::string::npos);
  std::string menu = AfterLastClear(result.out.substr(0, result.out.rfind(kClear)));
  EXPECT_NE(menu.find("PROGS.DAT (13 bytes)"), std::string::npos) << menu;
  std::string status = demo.StatusLine("QUAKE/HELLO/progs.dat");
  std::string stamp = status.substr(status.find(" on ") + 4);
  EXPECT_NE(result.out.find("Enter choice: t\r\n\r\nThe last compile failed: the game would run the PROGS.DAT of " +
                            stamp + ".\r\nRun it anyway(Y/N)? n\r\n"),
            std::string::npos)
      << result.out;
  EXPECT_FALSE(demo.tree.Exists("quake.log"));
}

}  // namespace
