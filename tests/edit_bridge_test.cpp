#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "support/dos_tree.h"

namespace {

// The real vi behind the built EDIT.COM, in batch mode: every name opens as a
// file, none is read as an option or an ex command ("+!touch x.qc").
TEST(EditBridge, RealViOpensHostileNamesAsFiles) {
  if (std::system("command -v vi >/dev/null 2>&1") != 0) GTEST_SKIP() << "vi is not installed";
  DosTree tree;
  tree.File("commands", "%s/old/new/\nwq\n");
  // The editor itself, or the bridge in front of it.
  auto edit = [&](const std::string& name, const std::string& through) {
    tree.File(name, "old\n");
    std::string command = "cd '" + tree.Root() + "' && HOME='" + tree.Root() + "' VISUAL='vi -e -s' timeout 20 " +
                          through + " '" + name + "' <commands >/dev/null 2>&1";
    // The editor's own status does not matter, only what it left in the file.
    if (std::system(command.c_str()) == -1) ADD_FAILURE() << "cannot start: " << command;
    return tree.Read(name);
  };
  // Decided on vi alone: a bridge that fails must not pass for a vi that cannot.
  if (edit("plain.qc", "vi -e -s") != "new\n") GTEST_SKIP() << "this vi does not edit in batch mode";
  const std::string bridge = "'" TALMEX_TOOLS_DIR "/EDIT.COM'";
  for (const char* name : {"plain.qc", "+!touch x.qc", "-R.qc", "+1.qc", "--.qc"}) {
    EXPECT_EQ(edit(name, bridge), "new\n") << name;
  }
  EXPECT_FALSE(tree.Exists("x.qc"));
}

}  // namespace
