// The DOS names of a directory's host names, checked against the rule
// itself: the Linux tests and the Windows unit tests under Wine run this
// same table, so both hosts give the same names.
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dos/dos_alias_tables.h"

namespace {

using Names = std::vector<std::string>;

std::map<std::string, std::string> DosNames(const Names& names) {
  std::vector<FixedString<12>> dos = MakeDosNames(names);
  std::map<std::string, std::string> byHost;
  for (std::size_t i = 0; i < names.size(); i++) byHost[names[i]] = std::string(dos[i].View());
  return byHost;
}

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 0x20);
  }
  return text;
}

bool IsAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); }

// The plain form as the rule words it: the name in capitals where that is
// a valid 8.3 name, else six characters of the base DOS allows, "~1" and
// three of the extension.
std::string PlainForm(const std::string& name) {
  std::string upper = Upper(name);
  if (name.size() <= 12 && IsValidDosName(upper)) return upper;
  std::string rest = upper.substr(upper.find_first_not_of('.') == std::string::npos ? upper.size()
                                                                                    : upper.find_first_not_of('.'));
  std::size_t dot = rest.rfind('.');
  auto kept = [](const std::string& part, std::size_t most) {
    std::string out;
    for (char c : part) {
      if (out.size() < most && IsDosNameChar(static_cast<unsigned char>(c))) out += c;
    }
    return out;
  };
  std::string base = kept(rest.substr(0, dot), 6);
  std::string ext = dot == std::string::npos ? "" : kept(rest.substr(dot + 1), 3);
  return (base.empty() ? "_" : base) + "~1" + (ext.empty() ? "" : "." + ext);
}

// A derived alias: the first one or two characters of the plain form's
// base, four letters or digits, "~2" to "~9", the plain form's extension.
bool IsDerivedFrom(const std::string& alias, const std::string& name) {
  std::string plain = PlainForm(name);
  std::size_t dot = plain.find('.');
  std::string base = plain.substr(0, std::min(dot, plain.find('~')));
  std::string ext = dot == std::string::npos ? "" : plain.substr(dot);
  std::string prefix = base.substr(0, 2);
  if (alias.size() != prefix.size() + 6 + ext.size()) return false;
  if (alias.compare(0, prefix.size(), prefix) != 0) return false;
  for (std::size_t i = prefix.size(); i < prefix.size() + 4; i++) {
    if (!IsAlnum(alias[i])) return false;
  }
  std::size_t tilde = prefix.size() + 4;
  return alias[tilde] == '~' && alias[tilde + 1] >= '2' && alias[tilde + 1] <= '9' &&
         alias.substr(tilde + 2) == ext;
}

// Whether another name of the set derives the alias that a name in the
// shape of one is, at its tilde number, whether it would take it or not.
bool DerivedByAnother(const Names& names, const std::string& shaped) {
  std::string alias = Upper(shaped);
  std::uint32_t number = static_cast<std::uint32_t>(alias[alias.find('~') + 1] - '0');
  for (const std::string& other : names) {
    if (other != shaped && DerivedAliasOf(PlainFormOf(other), NameHash(other), number).View() == alias) return true;
  }
  return false;
}

// Every DOS name valid and given once; the plain form kept exactly where
// no other name has the same one (nor, for one shaped like a derived
// alias, derives it); every other name derived from itself; no name given
// a host name that is another's.
void ExpectTheRuleHolds(const Names& names) {
  std::map<std::string, std::string> dos = DosNames(names);
  std::map<std::string, int> plainCount;
  for (const std::string& name : names) plainCount[PlainForm(name)]++;
  std::map<std::string, std::string> upperHost;
  for (const std::string& name : names) upperHost[Upper(name)] = name;
  std::set<std::string> given;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::string& d = dos[name];
    ASSERT_FALSE(d.empty());
    EXPECT_TRUE(IsValidDosName(d)) << d;
    EXPECT_TRUE(given.insert(d).second) << d << " given twice";
    auto host = upperHost.find(d);
    EXPECT_TRUE(host == upperHost.end() || SameWithoutCase(host->second, name)) << d << " is " << host->second;
    std::string plain = PlainForm(name);
    bool shaped = DerivedKeyOfText(plain) != 0;  // a host name shaped like a derived alias
    if (plainCount[plain] == 1 && !(shaped && DerivedByAnother(names, name))) {
      EXPECT_EQ(d, plain);
    } else {
      EXPECT_TRUE(IsDerivedFrom(d, name)) << d;
    }
  }
}

// While an entry exists, the DOS name it had before never names another:
// in the new set it names the same host name or none.
void ExpectNoAliasMoves(const Names& before, const Names& after) {
  std::map<std::string, std::string> old = DosNames(before), now = DosNames(after);
  std::map<std::string, std::string> holder;  // DOS name -> host name, in the new set
  for (const auto& [host, d] : now) holder[d] = host;
  std::set<std::string> present(after.begin(), after.end());
  for (const auto& [host, d] : old) {
    if (!present.count(host)) continue;
    auto held = holder.find(d);
    if (held != holder.end()) {
      EXPECT_EQ(held->second, host) << d << " moved from " << host;
    }
  }
}

TEST(DosAliases, TheCommonCaseKeepsItsLook) {
  Names names = {"DEFS.QC", "progs.src", "dpextensions.qc", "extras_long_name.qc", "my file.qc", ".hidden",
                 "a+b.c",   "x.tar.gz",  "\xc3\xa9t\xc3\xa9.qc", "Weapons.qc", "mygame_weapons.qc"};
  std::map<std::string, std::string> dos = DosNames(names);
  EXPECT_EQ(dos["DEFS.QC"], "DEFS.QC");
  EXPECT_EQ(dos["progs.src"], "PROGS.SRC");
  EXPECT_EQ(dos["Weapons.qc"], "WEAPONS.QC");
  EXPECT_EQ(dos["dpextensions.qc"], "DPEXTE~1.QC");
  EXPECT_EQ(dos["extras_long_name.qc"], "EXTRAS~1.QC");
  EXPECT_EQ(dos["mygame_weapons.qc"], "MYGAME~1.QC");
  EXPECT_EQ(dos["my file.qc"], "MYFILE~1.QC");
  EXPECT_EQ(dos[".hidden"], "HIDDEN~1");
  EXPECT_EQ(dos["a+b.c"], "AB~1.C");
  EXPECT_EQ(dos["x.tar.gz"], "XTAR~1.GZ");
  EXPECT_EQ(dos["\xc3\xa9t\xc3\xa9.qc"], "T~1.QC");
  ExpectTheRuleHolds(names);
}

// Derived aliases as both hosts make them: they depend on the host name's
// bytes alone, so these stay what they are on every host and in every
// version (TALMEX.INI and the user keep them).
TEST(DosAliases, DerivedAliasesAreTheSameOnEveryHost) {
  std::map<std::string, std::string> dos =
      DosNames({"extras_long_name.qc", "extras_backup.qc", "world.qc", "WORLD.QC", "quake-original",
                "quake-rerelease", "quake-copper", "quake", "x.qc", "x_2.qc"});
  EXPECT_EQ(dos["extras_long_name.qc"], "EXZLPN~2.QC");
  EXPECT_EQ(dos["extras_backup.qc"], "EX1APB~2.QC");
  EXPECT_EQ(dos["world.qc"], "WOSI8R~2.QC");
  EXPECT_EQ(dos["WORLD.QC"], "WOU6J7~2.QC");
  EXPECT_EQ(dos["quake-original"], "QU1MWI~2");
  EXPECT_EQ(dos["quake-rerelease"], "QU0F98~2");
  EXPECT_EQ(dos["quake-copper"], "QU0XJZ~2");
  EXPECT_EQ(dos["quake"], "QUAKE");
  EXPECT_EQ(dos["x.qc"], "X.QC");
  EXPECT_EQ(dos["x_2.qc"], "X_2.QC");
}

// A table of name sets and what happens beside them: a sibling with the
// same plain form that sorts before or after, one removed, one renamed,
// case twins, a host name shaped like an alias, many alike.
TEST(DosAliases, NoAliasEverNamesAnotherEntry) {
  Names many;
  for (int i = 0; i < 3000; i++) many.push_back("qc_source_file_" + std::to_string(100000 + i) + ".qc");
  // Families are the first two characters and the extension that derived
  // aliases keep: a few families of many names, and more families than a
  // byte numbers, each of a pair that shares its plain form.
  Names fewFamilies, manyFamilies;
  for (int i = 0; i < 3000; i++) {
    fewFamilies.push_back(std::string(1, static_cast<char>('a' + i % 5)) + "x_long_name_" + std::to_string(i) + ".qc");
  }
  for (int i = 0; i < 600; i++) {
    std::string prefix = {static_cast<char>('a' + i / 26 % 26), static_cast<char>('a' + i % 26)};
    std::string ext = i < 26 * 26 ? ".qc" : ".dat";
    for (const char* tail : {"_long_one", "_long_two"}) manyFamilies.push_back(prefix + "mod" + tail + ext);
  }
  struct Case {
    const char* what;
    Names before, after;
  } cases[] = {
      {"a sibling after", {"extras_long_name.qc", "defs.qc"}, {"extras_long_name.qc", "extras_zzz.qc", "defs.qc"}},
      {"a sibling before", {"extras_long_name.qc"}, {"extras_aaa.qc", "extras_long_name.qc"}},
      {"the sibling goes again", {"extras_aaa.qc", "extras_long_name.qc"}, {"extras_long_name.qc"}},
      {"the other one goes", {"extras_aaa.qc", "extras_long_name.qc"}, {"extras_aaa.qc"}},
      {"one renamed", {"extras_aaa.qc", "extras_long_name.qc"}, {"extras_long_name.qc", "other.qc"}},
      {"renamed into the base", {"extras_long_name.qc", "other_name.qc"}, {"extras_long_name.qc", "extras_b.qc"}},
      {"a third one", {"quake-original", "quake-rerelease"}, {"quake-original", "quake-rerelease", "quake-copper"}},
      {"a case twin", {"world.qc", "defs.qc"}, {"WORLD.QC", "world.qc", "defs.qc"}},
      {"a twin goes", {"WORLD.QC", "world.qc"}, {"world.qc"}},
      {"a twin of a long name", {"Weapons_Extra.qc"}, {"WEAPONS_EXTRA.qc", "Weapons_Extra.qc"}},
      {"a name like the plain alias", {"map_file_1.bsp"}, {"MAP_FI~1.BSP", "map_file_1.bsp"}},
      {"a name like a derived alias", {"extras_long_name.qc", "extras_backup.qc"},
       {"extras_long_name.qc", "extras_backup.qc", "EXZLPN~2.QC", "EX1APB~3.QC"}},
      {"a name like a derived alias of one letter", {"defs.qc"}, {"defs.qc", "D1234~2.QC"}},
      {"directories", {"MyLongDir", "quake"}, {"MyLongAAA", "MyLongDir", "quake"}},
      {"many alike, one more", many, [&] {
         Names more = many;
         more.push_back("qc_source_file_0.qc");
         return more;
       }()},
      {"many alike, half gone", many, Names(many.begin(), many.begin() + 1500)},
      {"a few families of many", fewFamilies, [&] {
         Names more = fewFamilies;
         more.push_back("cx_long_name.qc");
         return more;
       }()},
      {"more families than a byte numbers", manyFamilies, Names(manyFamilies.begin() + 1, manyFamilies.end())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const Names* names : {&c.before, &c.after}) {
      Names sorted = *names;
      std::sort(sorted.begin(), sorted.end());
      ExpectTheRuleHolds(sorted);
    }
    ExpectNoAliasMoves(c.before, c.after);
    ExpectNoAliasMoves(c.after, c.before);
  }
}

// A valid 8.3 name shaped like a derived alias is itself, unless another
// name of its directory derives it: then neither has it. The long names
// here derive ABCDEF~2, QU12AB~2 and A1B2C~2 (one letter of base kept).
TEST(DosAliases, AValidNameShapedLikeAnAliasIsItself) {
  const std::string abcdef = "ab_long_name_1124835", qu12ab = "quake_mod_2857582";
  std::string a1b2c = "a";  // a base with one character DOS allows
  for (int bit = 0; bit < 26; bit++) a1b2c += (1758244 >> bit & 1) ? '+' : ',';
  ASSERT_EQ(DerivedAliasOf(PlainFormOf(abcdef), NameHash(abcdef), 2).View(), "ABCDEF~2");
  ASSERT_EQ(DerivedAliasOf(PlainFormOf(qu12ab), NameHash(qu12ab), 2).View(), "QU12AB~2");
  ASSERT_EQ(DerivedAliasOf(PlainFormOf(a1b2c), NameHash(a1b2c), 2).View(), "A1B2C~2");
  // A long name that derives the twelve characters ABCDEF~2.QCX, found by
  // trying; and a name that derives itself.
  std::string abcdefQcx;
  for (int n = 0; abcdefQcx.empty() && n < 20000000; n++) {
    std::string name = "ab_long_name_" + std::to_string(n) + ".qcx";
    if (DerivedAliasOf(PlainFormOf(name), NameHash(name), 2).View() == "ABCDEF~2.QCX") abcdefQcx = name;
  }
  ASSERT_FALSE(abcdefQcx.empty());
  ASSERT_EQ(DerivedAliasOf(PlainFormOf("AB0C97~2.QC"), NameHash("AB0C97~2.QC"), 2).View(), "AB0C97~2.QC");
  struct Case {
    const char* what;
    Names names;
    std::map<std::string, std::string> expected;  // "" for a derived alias
  } cases[] = {
      {"alone", {"ABCDEF~2", "QU12AB~2", "D1234~2.QC", "a1b2c~2"},
       {{"ABCDEF~2", "ABCDEF~2"}, {"QU12AB~2", "QU12AB~2"}, {"D1234~2.QC", "D1234~2.QC"}, {"a1b2c~2", "A1B2C~2"}}},
      {"its family, no name deriving it", {"ABCDEF~2", "ab_other_1", "ab_other_2", "abcdef~3"},
       {{"ABCDEF~2", "ABCDEF~2"}, {"abcdef~3", "ABCDEF~3"}, {"ab_other_1", ""}}},
      {"a name deriving it, with its plain form", {"ABCDEF~2", abcdef},
       {{"ABCDEF~2", ""}, {abcdef, "AB_LON~1"}}},
      {"a name deriving it, wanting an alias", {"ABCDEF~2", abcdef, "ab_long_name_other"},
       {{"ABCDEF~2", ""}, {abcdef, ""}}},
      {"without it the alias is taken", {abcdef, "ab_long_name_other"}, {{abcdef, "ABCDEF~2"}}},
      {"a twin in another case", {"ABCDEF~2", "abcdef~2"}, {{"ABCDEF~2", ""}, {"abcdef~2", ""}}},
      {"one letter kept", {"a1b2c~2", a1b2c, "a;"}, {{"a1b2c~2", ""}, {a1b2c, ""}}},
      {"another tilde number", {"QU12AB~3", qu12ab, "quake_mod_other"}, {{"QU12AB~3", "QU12AB~3"}}},
      {"twelve characters, alone", {"ABCDEF~2.QCX", "ab_long_name_1.qc"}, {{"ABCDEF~2.QCX", "ABCDEF~2.QCX"}}},
      {"twelve characters, a name deriving it", {"ABCDEF~2.QCX", abcdefQcx},
       {{"ABCDEF~2.QCX", ""}, {abcdefQcx, "AB_LON~1.QCX"}}},
      // Deriving its own shape takes nothing from it.
      {"its own derived alias", {"AB0C97~2.QC", "ab_long_name_1.qc"}, {{"AB0C97~2.QC", "AB0C97~2.QC"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Names sorted = c.names;
    std::sort(sorted.begin(), sorted.end());
    ExpectTheRuleHolds(sorted);
    std::map<std::string, std::string> dos = DosNames(sorted);
    for (const auto& [host, d] : c.expected) {
      if (d.empty()) {
        EXPECT_TRUE(IsDerivedFrom(dos[host], host)) << host << " is " << dos[host];
      } else {
        EXPECT_EQ(dos[host], d) << host;
      }
    }
  }
  // Whatever comes and goes beside it, ABCDEF~2 names it or nothing.
  Names alone = {"ABCDEF~2"}, withFamily = {"ABCDEF~2", abcdef, "ab_long_name_other"};
  Names without = {abcdef, "ab_long_name_other"};
  for (const auto& [before, after] : {std::pair{alone, withFamily}, std::pair{without, withFamily}}) {
    ExpectNoAliasMoves(before, after);
    ExpectNoAliasMoves(after, before);
  }
}

// The alias of a tilde number, as the rule makes it from the name.
std::string AliasAt(const std::string& name, std::uint32_t number) {
  return std::string(DerivedAliasOf(PlainFormOf(name), NameHash(name), number).View());
}

// Four digits that meet inside one family. A name whose aliases ~2 to ~8
// each meet another name's of that number takes ~9, the last; and a name
// that holds its plain form still derives its ~2, so another whose ~2
// meets it takes ~3, as it would once that name lost its plain form.
TEST(DosAliases, AliasesThatMeetGoOnToTheNextNumberUpToTheNinth) {
  auto digits = [](const std::string& name, std::uint32_t number) { return DerivedDigits(NameHash(name), number); };
  const std::string last = "ab_long_name_t";
  Names chain = {last, "ab_long_name_2_1071665", "ab_long_name_3_950597", "ab_long_name_4_3216712",
                 "ab_long_name_5_2855546", "ab_long_name_6_169299", "ab_long_name_7_55697", "ab_long_name_8_137190"};
  for (std::uint32_t number = 2; number <= 8; number++) {
    ASSERT_EQ(digits(chain[number - 1], number), digits(last, number)) << chain[number - 1];
  }
  std::sort(chain.begin(), chain.end());
  ExpectTheRuleHolds(chain);
  EXPECT_EQ(DosNames(chain)[last], AliasAt(last, 9));

  const std::string holder = "abplain", meets = "ab_long_name_152641";
  ASSERT_EQ(digits(meets, 2), digits(holder, 2));
  Names family = {holder, meets, "ab_long_name_other"};
  std::sort(family.begin(), family.end());
  ExpectTheRuleHolds(family);
  std::map<std::string, std::string> dos = DosNames(family);
  EXPECT_EQ(dos[holder], "ABPLAIN");
  EXPECT_EQ(dos[meets], AliasAt(meets, 3));
}

// Two names of one family whose aliases would meet, with hundreds of
// other families between them in host order: they are still told apart,
// however the names of a family are gathered.
TEST(DosAliases, NamesOfOneFamilyFarApartAreToldApart) {
  auto digits = [](const std::string& name) { return DerivedDigits(NameHash(name), 2); };
  std::map<std::uint32_t, std::string> early;
  for (int x = 0; x < 4000; x++) {
    std::string name = "ab0000_long_" + std::to_string(x) + ".qc";
    early[digits(name)] = name;
  }
  std::string first, last;
  for (int y = 0; last.empty(); y++) {
    std::string name = "ab9999_long_" + std::to_string(y) + ".qc";
    if (auto meets = early.find(digits(name)); meets != early.end()) {
      first = meets->second;
      last = name;
    }
  }
  // Each plain form shared, so both want a derived alias; each filler an
  // extension of its own, a family of its own, and one more family first.
  Names names = {"aa_first.txt", first, "ab0000_long_other.qc", last, "ab9999_long_other.qc"};
  const std::string digitsText = "0123456789abcdefghijklmnopqrstuvwxyz";
  for (int k = 1; k < 600; k++) {
    std::string number = std::to_string(k);
    names.push_back("ab" + std::string(4 - number.size(), '0') + number + "_filler.e" + digitsText[k / 36] +
                    digitsText[k % 36]);
  }
  std::sort(names.begin(), names.end());
  ExpectTheRuleHolds(names);
  std::map<std::string, std::string> dos = DosNames(names);
  EXPECT_NE(dos[first], dos[last]);
}

// The order the names come in plays no part.
TEST(DosAliases, TheOrderOfTheNamesPlaysNoPart) {
  Names names = {"extras_long_name.qc", "WORLD.QC", "world.qc", "extras_backup.qc", "defs.qc", "EXTRAS~1.QC"};
  std::map<std::string, std::string> first = DosNames(names);
  std::reverse(names.begin(), names.end());
  EXPECT_EQ(DosNames(names), first);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(DosNames(names), first);
}

}  // namespace
