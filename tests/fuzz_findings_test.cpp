// Faults that the fuzz harnesses found (fuzz/regressions), held here by
// plain tests as well.
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "dos/console_writer.h"
#include "dos/dos_names.h"
#include "host/host_dos.h"
#include "dos/line_editor.h"
#include "support/dos_tree.h"

namespace {

bool HasDotComponent(std::string_view full) {
  for (std::size_t start = 0; start <= full.size();) {
    std::size_t cut = full.find('\\', start);
    if (cut == std::string_view::npos) cut = full.size();
    std::string_view part = full.substr(start, cut - start);
    if (part == "." || part == "..") return true;
    start = cut + 1;
  }
  return false;
}

// A name whose expansion is longer than a string holds is cut before the
// dots are folded, never after: the cut must not bring a "." or ".." back.
TEST(FuzzFindings, ExpandNameCutLeavesNoDotComponent) {
  char buffer[PATH_MAX];
  std::string saved = getcwd(buffer, sizeof buffer);
  DosTree tree;
  tree.Dir("AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD/EEEEEEEE/FFFFFFFF/GGGGGGGG/HHHHHHHH");
  setenv("TALMEX_DRIVES", ("C=" + tree.Root()).c_str(), 1);
  ASSERT_EQ(chdir(tree.Root().c_str()), 0);
  static char name[] = "talmex";
  static char* argv[] = {name, nullptr};
  auto dos = std::make_unique<HostDos>(1, argv);

  const std::string a249(249, 'a'), a250(250, 'a');
  struct Case {
    const char* current;
    std::string name;
    std::string full;
  } cases[] = {
      {"C:\\", "\\" + a249 + "\\....", "C:\\"},
      {"C:\\", "\\" + a250 + "\\...", "C:\\" + std::string(250, 'A')},
      {"C:\\", "c:\\" + a249 + "\\..", "C:\\"},
      {"C:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE\\FFFFFFFF\\GGGGGGGG\\HHHHHHHH",
       std::string(174, 'x') + "\\....", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(dos->ChangeDir(c.current), kDosOk);
    ShellString full = ExpandName(*dos, c.name);
    EXPECT_FALSE(HasDotComponent(full.View().substr(3))) << full.View();
    if (!c.full.empty()) {
      EXPECT_EQ(full.View(), c.full);
    }
  }
  dos.reset();
  unsetenv("TALMEX_DRIVES");
  ASSERT_EQ(chdir(saved.c_str()), 0);
}

// A window made narrower while the cursor stands right of its new edge
// leaves the cursor in the last column, where the terminal puts it.
TEST(FuzzFindings, NarrowerWindowKeepsTheColumnInTheRow) {
  ConsoleWriter screen;
  screen.SetWidth(80);
  screen.Write(std::string(70, 'x'));
  screen.SetWidth(40);
  EXPECT_EQ(screen.Column(), 39);
  screen.Clear();
  screen.Put('y');
  EXPECT_EQ(screen.Pending(), "y\r\n");
  EXPECT_EQ(screen.Column(), 0);
  screen.SetWidth(0);  // no width known: 80
  EXPECT_EQ(screen.Width(), 80);

  // The line editor then erases back up into the row above at the new edge.
  LineEditor editor;
  editor.Begin();
  screen.SetWidth(20);
  for (char c : std::string(15, 'a')) editor.Feed(static_cast<unsigned char>(c), screen);
  screen.SetWidth(10);
  EXPECT_EQ(screen.Column(), 9);
  for (int i = 0; i < 10; i++) editor.Feed(0x7F, screen);
  EXPECT_EQ(screen.Column(), 9);
  EXPECT_EQ(editor.Line().Length(), 5u);
}

}  // namespace
