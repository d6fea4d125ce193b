/*
 * Checks, with tables of texts and expected results, how a line of a source list is taken apart
 * and how output names are recognised. The functions work on strings alone, so no tree is built
 * and the program is not run.
 */
#include <string>

#include <gtest/gtest.h>

#include "sources/source_syntax.h"

// The token begins at the first character and ends at a blank, a tab, // or 0x1A; a single slash
// belongs to it, so monsters/ogre.qc stays whole. The word, taken from the token, stops at that
// slash.
TEST(SourceSyntax, TheFileNameALineGivesTheCompiler) {
  struct Case {
    std::string text, token, word;
  } cases[] = {
      {"defs.qc", "defs.qc", "defs"},
      {"weapons.qc // the guns", "weapons.qc", "weapons"},
      {"monsters/ogre.qc\t// tab", "monsters/ogre.qc", "monsters"},
      {"ai\\fight.qc//close", "ai\\fight.qc", "ai"},
      {"../progs.dat", "../progs.dat", ""},
      {"a/b/c.qc\x1a rest", "a/b/c.qc", "a"},
      {" defs.qc", "", ""},
      {"// comment", "", ""},
      {"my_mod!2.qc", "my_mod!2.qc", "my_mod!2"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LineToken(c.text), c.token) << c.text;
    EXPECT_EQ(LeadingWord(LineToken(c.text).View()), c.word) << c.text;
  }
}

TEST(SourceSyntax, HashLines) {
  struct Case {
    std::string afterHash, name, argument;
    bool output;
  } cases[] = {
      {"include \"monsters/ogre.qc\"", "include", "monsters/ogre.qc", false},
      {"includelist", "includelist", "", false},
      {"endlist // the end", "endlist", "", false},
      {"output \"../progs.dat\"", "output", "../progs.dat", true},
      {"output\t\"qw.dat\" // comment", "output", "qw.dat", true},
      {"pragma PROGS_DAT \"../progs.dat\"", "pragma", "../progs.dat", true},
      {"pragma progs_dat  \"x.dat\"", "pragma", "x.dat", true},
      {"pragma target fte", "pragma", "", false},
      {"pragma PROGS_DATX \"x.dat\"", "pragma", "x.dat", false},
      {"include \"unclosed", "include", "", false},
      {"define X 1", "define", "", false},
      {" include \"x.qc\"", "", "x.qc", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DirectiveName(c.afterHash), c.name) << c.afterHash;
    EXPECT_EQ(QuotedArgument(c.afterHash), c.argument) << c.afterHash;
    EXPECT_EQ(NamesOutput(c.afterHash), c.output) << c.afterHash;
  }
}

TEST(SourceSyntax, OutputNames) {
  struct Case {
    std::string name;
    // Set by the ending .dat in either case, dot included: ".dat" alone counts, "dat" does not.
    bool dat;
    std::string dos;
  } cases[] = {
      {"progs.dat", true, "PROGS.DAT"},
      {"../progs.dat", true, "..\\PROGS.DAT"},
      {"..\\Progs.Dat", true, "..\\PROGS.DAT"},
      {"qwprogs.dat", true, "QWPROGS.DAT"},
      {"out/game.DAT", true, "OUT\\GAME.DAT"},
      {"progs", false, "PROGS"},
      {".dat", true, ".DAT"},
      {"dat", false, "DAT"},
      {"defs.qc", false, "DEFS.QC"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NamesDatFile(c.name), c.dat) << c.name;
    EXPECT_EQ(DosPathText(c.name), c.dos) << c.name;
  }
}
