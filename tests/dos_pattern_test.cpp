#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dos/dos_aliases.h"
#include "dos/dos_pattern.h"

TEST(DosPattern, MatchesAsDosDoes) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  } cases[] = {
      {"*", "PROGS", true},        {"*", "PROGS.SRC", false},  {"*", ".", true},
      {"*", "..", true},           {"*.*", "PROGS.SRC", true}, {"*.*", "PROGS", true},
      {"*.QC", "DEFS.QC", true},   {"*.qc", "defs.qc", true},  {"*.QC", "DEFS.QCX", false},
      {"D?FS.QC", "DEFS.QC", true}, {"D?FS.QC", "DFS.QC", false}, {"DEFS?.QC", "DEFS.QC", true},
      {"?", "A", true},            {"?", "AB", false},         {"A*.Q*", "ABC.QC", true},
      {"A*B.QC", "AXYZ.QC", true},  // the rest of a part after "*" is ignored
      {"PROGS.DAT", "PROGS.DAT", true}, {"PROGS.DAT", "PROGS.DA", false},
      // Long names are compared whole, split at their last dot.
      {"TOOLONGNAME.QC", "TOOLONGN.QC", false}, {"TOOLONGN.QC", "TOOLONGNAME.QC", false},
      {"MONSTER_*.QC", "MONSTER_BABOON.QC", true}, {"*.QC", "A.B.QC", true}, {"A.*", "A.B.QC", false},
      {"A.B.*", "A.B.QC", true},   {"*", "A.B.QC", false},     {"*", ".GIT", false},
      {"MONSTER_BAB??N.QC", "MONSTER_BABOON.QC", true}, {"*.Q?", "EXTRAS_LONG_NAME.QC", true},
      {"*.", "PROGS", true},       {"*.", "PROGS.SRC", false}, {".", ".", true},
      {"..", ".", false},          {"*.*", "..", true},
      // Letter case plays no part on either side.
      {"*.qc", "DEFS.QC", true},   {"d?fs.Qc", "DEFS.QC", true}, {"DEFS.QC", "defs.qc", true},
      {"progs.*", "PROGS.SRC", true}, {"Defs.*", "dEFS", true},  {"*.qc", "DEFS.QCX", false},
      {"weapon~1.qc", "WEAPON~1.QC", true}, {"a?c", "ABD", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchesDosPattern(c.pattern, c.name), c.matches) << c.pattern << " vs " << c.name;
  }
}

TEST(DosNames, ValidNamesKeepTheirUpperCaseForm) {
  struct Case {
    const char* name;
    bool valid;
  } cases[] = {
      {"DEFS.QC", true},  {"PROGS", true},     {"A", true},          {"ABCDEFGH.IJK", true},
      {"ABCDEFGHI", false}, {"A.BCDE", false}, {"A.B.C", false},     {"A B", false},
      {"A+B", false},     {"", false},         {"A.", false},        {".QC", false},
      {"$~!#%&'()", false}, {"$~!#%&'(", true}, {"\x82" "A", false}, {"{X}-@^_`.~1", true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidDosName(c.name), c.valid) << c.name;
}

TEST(DosNames, AliasesAreUniqueAndStable) {
  std::vector<std::string> names = {"DEFS.QC",          "defs.qc",          "dpextensions.qc", "progs.src",
                                    "weapons_extra.qc", "weapons_extra2.qc", "WEAPON~1.QC",    "my file.qc",
                                    ".hidden",          "a+b.c",            "x.tar.gz",        "\xc3\xa9t\xc3\xa9.qc"};
  std::sort(names.begin(), names.end());
  auto dos = MakeDosNames(names);
  std::map<std::string, std::string> byHost;
  std::set<std::string> seen;
  for (std::size_t i = 0; i < names.size(); i++) {
    byHost[names[i]] = std::string(dos[i].View());
    EXPECT_TRUE(seen.insert(std::string(dos[i].View())).second) << "duplicate " << dos[i].View();
    EXPECT_TRUE(IsValidDosName(dos[i].View())) << dos[i].View();
  }
  // Twins in case share DEFS.QC, and the two long names and the file
  // WEAPON~1.QC share WEAPON~1.QC: each has an alias of its own name.
  for (const char* name : {"DEFS.QC", "defs.qc"}) EXPECT_EQ(byHost[name].substr(0, 2) + byHost[name].substr(6), "DE~2.QC");
  for (const char* name : {"WEAPON~1.QC", "weapons_extra.qc", "weapons_extra2.qc"}) {
    EXPECT_EQ(byHost[name].substr(0, 2) + byHost[name].substr(6), "WE~2.QC") << byHost[name];
  }
  EXPECT_EQ(byHost["progs.src"], "PROGS.SRC");
  EXPECT_EQ(byHost["dpextensions.qc"], "DPEXTE~1.QC");
  EXPECT_EQ(byHost["my file.qc"], "MYFILE~1.QC");
  EXPECT_EQ(byHost[".hidden"], "HIDDEN~1");
  EXPECT_EQ(byHost["a+b.c"], "AB~1.C");
  EXPECT_EQ(byHost["x.tar.gz"], "XTAR~1.GZ");
  EXPECT_EQ(byHost["\xc3\xa9t\xc3\xa9.qc"], "T~1.QC");
  EXPECT_EQ(MakeDosNames(names), dos);  // same names, same aliases
}

// Names alike in their first six characters: none keeps LONGNA~1.QC, and
// each alias comes from the name alone, so that a subset gives each name
// the same alias.
TEST(DosNames, ManyCollisionsGiveAliasesOfTheNamesThemselves) {
  std::vector<std::string> names;
  for (int i = 0; i < 120; i++) names.push_back("longname_" + std::to_string(1000 + i) + ".qc");
  std::sort(names.begin(), names.end());
  auto dos = MakeDosNames(names);
  std::set<std::string> seen;
  for (const auto& d : dos) {
    EXPECT_TRUE(IsValidDosName(d.View())) << d.View();
    EXPECT_TRUE(seen.insert(std::string(d.View())).second);
    EXPECT_EQ(d.View().substr(0, 2), "LO");
    EXPECT_EQ(d.View().substr(6), "~2.QC");
  }
  std::vector<std::string> some(names.begin() + 30, names.begin() + 40);
  auto fewer = MakeDosNames(some);
  for (std::size_t i = 0; i < some.size(); i++) EXPECT_EQ(fewer[i], dos[30 + i]) << some[i];
}

// A host name that looks like an alias but not like a derived one keeps
// itself beside names whose aliases are derived.
TEST(DosNames, AHostNameLikeAnAliasKeepsItself) {
  std::vector<std::string> names = {"DEMOA~13.DEM"};
  for (int i = 0; i < 11; i++) names.push_back("demoaa_" + std::to_string(10 + i) + ".dem");
  for (int i = 0; i < 12; i++) names.push_back("demoab_" + std::to_string(10 + i) + ".dem");
  std::sort(names.begin(), names.end());
  auto dos = MakeDosNames(names);
  std::set<std::string> seen;
  for (std::size_t i = 0; i < names.size(); i++) {
    EXPECT_TRUE(seen.insert(std::string(dos[i].View())).second) << dos[i].View();
    if (names[i] == "DEMOA~13.DEM") {
      EXPECT_EQ(dos[i], "DEMOA~13.DEM");
    } else {
      EXPECT_EQ(dos[i].View().substr(6), "~2.DEM") << names[i];
    }
  }
}
