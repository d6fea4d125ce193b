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
      {"TOOLONGNAME.QC", "TOOLONGN.QC", true},  // DOS keeps eight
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
  EXPECT_EQ(byHost["DEFS.QC"], "DEFS.QC");  // first in byte order keeps the plain form
  EXPECT_EQ(byHost["defs.qc"], "DEFS~1.QC");
  EXPECT_EQ(byHost["progs.src"], "PROGS.SRC");
  EXPECT_EQ(byHost["dpextensions.qc"], "DPEXTE~1.QC");
  EXPECT_EQ(byHost["WEAPON~1.QC"], "WEAPON~1.QC");
  EXPECT_EQ(byHost["weapons_extra.qc"], "WEAPON~2.QC");
  EXPECT_EQ(byHost["weapons_extra2.qc"], "WEAPON~3.QC");
  EXPECT_EQ(byHost["my file.qc"], "MYFILE~1.QC");
  EXPECT_EQ(byHost[".hidden"], "HIDDEN~1");
  EXPECT_EQ(byHost["a+b.c"], "AB~1.C");
  EXPECT_EQ(byHost["x.tar.gz"], "XTAR~1.GZ");
  EXPECT_EQ(byHost["\xc3\xa9t\xc3\xa9.qc"], "T~1.QC");
  EXPECT_EQ(MakeDosNames(names), dos);  // same names, same aliases
}

TEST(DosNames, ManyCollisionsShortenTheBasis) {
  std::vector<std::string> names;
  for (int i = 0; i < 120; i++) names.push_back("longname_" + std::to_string(1000 + i) + ".qc");
  std::sort(names.begin(), names.end());
  auto dos = MakeDosNames(names);
  EXPECT_EQ(dos[0], "LONGNA~1.QC");
  EXPECT_EQ(dos[9], "LONGN~10.QC");
  EXPECT_EQ(dos[99], "LONG~100.QC");
  std::set<std::string> seen;
  for (const auto& d : dos) {
    EXPECT_TRUE(IsValidDosName(d.View())) << d.View();
    EXPECT_TRUE(seen.insert(std::string(d.View())).second);
  }
}

// Two bases share what their aliases keep of them from the tenth on: the
// second goes on behind the first's numbers, and past a name that a plain
// file holds already.
TEST(DosNames, BasesThatShareTheirShortenedFormShareItsNumbers) {
  std::vector<std::string> names = {"DEMOA~13.DEM"};
  for (int i = 0; i < 11; i++) names.push_back("demoaa_" + std::to_string(10 + i) + ".dem");
  for (int i = 0; i < 12; i++) names.push_back("demoab_" + std::to_string(10 + i) + ".dem");
  std::sort(names.begin(), names.end());
  auto dos = MakeDosNames(names);
  std::vector<std::string> second;
  for (std::size_t i = 0; i < names.size(); i++) {
    if (names[i].rfind("demoab", 0) == 0) second.emplace_back(dos[i].View());
  }
  EXPECT_EQ(second, (std::vector<std::string>{"DEMOAB~1.DEM", "DEMOAB~2.DEM", "DEMOAB~3.DEM", "DEMOAB~4.DEM",
                                              "DEMOAB~5.DEM", "DEMOAB~6.DEM", "DEMOAB~7.DEM", "DEMOAB~8.DEM",
                                              "DEMOAB~9.DEM", "DEMOA~12.DEM", "DEMOA~14.DEM", "DEMOA~15.DEM"}));
}
