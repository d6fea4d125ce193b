#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "support/dos_tree.h"

namespace {

// The real vi behind tools/EDIT.COM, in batch mode: every name opens as a
// file, none is read as an option or an ex command ("+!touch x.qc").
TEST(EditBridge, RealViOpensHostileNamesAsFiles) {
  if (std::system("command -v vi >/dev/null 2>&1") != 0) GTEST_SKIP() << "vi is not installed";
  DosTree tree;
  tree.File("commands", "%s/old/new/\nwq\n");
  auto edit = [&](const std::string& name) {
    tree.File(name, "old\n");
    std::string command = "cd '" + tree.Root() + "' && HOME='" + tree.Root() +
                          "' VISUAL='vi -e -s' timeout 20 sh '" TALMEX_SOURCE_DIR "/tools/EDIT.COM' '" + name +
                          "' <commands >/dev/null 2>&1";
    std::system(command.c_str());
    return tree.Read(name);
  };
  if (edit("plain.qc") != "new\n") GTEST_SKIP() << "this vi does not edit in batch mode";
  for (const char* name : {"+!touch x.qc", "-R.qc", "+1.qc", "--.qc"}) EXPECT_EQ(edit(name), "new\n") << name;
  EXPECT_FALSE(tree.Exists("x.qc"));
}

}  // namespace
