// The names "E" and the patch prompt take: the names the menu shows, and
// the host's own spelling as PROGS.SRC writes it; a valid 8.3 name in the
// shape of a derived alias as itself.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/dos_tree.h"
#include "support/menu_world.h"
#include "support/patch_world.h"

namespace {

using Call = std::vector<std::string>;
using Strings = std::vector<std::string>;

const std::string kEditPrompt = "Please enter QC file you wish to edit: ";
const std::string kPatchPrompt = "Please enter the QuakeC Game Patch (enter 'list' for a list of patches: ";

bool Holds(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

// The files, and a PROGS.SRC in dir that lists them after its output line.
void AddSources(const DosTree& tree, const std::string& dir, const Strings& files) {
  std::string source = "progs.dat\n";
  for (const std::string& name : files) {
    source += name + "\n";
    tree.File(dir + "/" + name, "void() f = {};\n");
  }
  tree.File(dir + "/progs.src", source);
}

// Each answer accepted, with the file the editor got, or refused.
struct Answer {
  std::string typed;
  std::string edited;  // "" where refused
};

// In a menu of the patch mymod of these sources.
void ExpectAnswers(const Strings& sources, const std::vector<Answer>& answers) {
  DosTree tree;
  AddMenuWorld(tree, {});
  AddSources(tree, "quake/mymod", sources);
  std::string keys;
  std::vector<Call> expected;
  for (const Answer& a : answers) {
    keys += "E\r" + a.typed + "\r" + (a.edited.empty() ? "\r" : "");
    if (!a.edited.empty()) expected.push_back({tree.Path("quake/mymod"), a.edited});
  }
  TalmexResult result = RunTalmex(MenuRun(tree, keys + "Q\r"));
  ASSERT_EQ(result.exitCode, 0) << result.out;
  for (const Answer& a : answers) {
    std::string refused = kEditPrompt + a.typed + "\r\nIncorrect QC File...";
    EXPECT_EQ(Holds(result.out, refused), a.edited.empty()) << a.typed << "\n" << result.out;
  }
  EXPECT_EQ(Calls(tree, "edit.log"), expected) << result.out;
}

TEST(EditNames, TheHostsSpellingFindsTheFile) {
  ExpectAnswers({"monsters/monster_baboon.qc", "m_soldier_pistol.qc", "custom_mdls.qc", "map_specific/hub.qc"},
                {
                    {"monsters\\monster_baboon", "monsters/monster_baboon.qc"},
                    {"monsters/monster_baboon", "monsters/monster_baboon.qc"},
                    {"MONSTERS/Monster_Baboon", "monsters/monster_baboon.qc"},
                    {"monster_baboon", "monsters/monster_baboon.qc"},
                    {"m_soldier_pistol", "m_soldier_pistol.qc"},
                    {"CUSTOM_MDLS", "custom_mdls.qc"},
                    {"map_specific\\hub", "map_specific/hub.qc"},
                    {"hub", "map_specific/hub.qc"},
                    {"M_SOLD~1", "m_soldier_pistol.qc"},
                    {"m_soldier_pistol.qc", ""},
                    {"m_soldier*", ""},
                    {" custom_mdls", ""},
                    {"..\\mymod\\custom_mdls", ""},
                    {"\\quake\\mymod\\custom_mdls", ""},
                    {"monsters", ""},
                });
}

// ogre_boss_long is the name the menu shows for the file in the patch
// directory, and the host's name of one below it, which the menu shows
// with its folder, MONSTERS\OGRE_BOSS_LONG: it means the one shown so. The
// alias OGRE_B~1 is the one below's in its own folder only.
TEST(EditNames, TheNameTheMenuShowsMeansItsFileBeforeOneBelow) {
  ExpectAnswers({"ogre_boss_long.qc", "ogre_boss_other.qc", "monsters/ogre_boss_long.qc"},
                {
                    {"ogre_boss_long", "ogre_boss_long.qc"},
                    {"OGRE_B~1", ""},
                    {"monsters\\OGRE_B~1", "monsters/ogre_boss_long.qc"},
                    {"MONSTERS\\OGRE_BOSS_LONG", "monsters/ogre_boss_long.qc"},
                    {"monsters/ogre_boss_long", "monsters/ogre_boss_long.qc"},
                    {"ogre_boss_other", "ogre_boss_other.qc"},
                });
}

// OGRE_B~1 is the name the menu shows for src/ogre_b~1.qc, valid 8.3, and
// the alias of the file below monsters that the menu shows by its own name,
// OGRE_BOSS_LONG: it could mean either, so it means neither.
TEST(EditNames, ANameThatCouldMeanTwoFilesFindsNone) {
  ExpectAnswers({"src/ogre_b~1.qc", "monsters/ogre_boss_long.qc"},
                {
                    {"OGRE_B~1", ""},
                    {"src\\OGRE_B~1", "src/ogre_b~1.qc"},
                    {"monsters\\OGRE_B~1", "monsters/ogre_boss_long.qc"},
                    {"ogre_boss_long", "monsters/ogre_boss_long.qc"},
                });
}

// ABCDEF~2.QC is valid 8.3: shown and typed as it stands, beside names of
// its family (the same first two letters and extension, their plain form
// shared, so with derived aliases) that do not derive it. PROGS.SRC can
// name it only by a path: "~" ends a word.
TEST(EditNames, AValidNameShapedLikeAnAliasIsTypedAsItIs) {
  DosTree tree;
  AddMenuWorld(tree, {});
  AddSources(tree, "quake/mymod", {"src/abcdef~2.qc", "src/ab_long_one.qc", "src/ab_long_two.qc"});
  TalmexResult result = RunTalmex(MenuRun(tree, "E\rAbcdef~2\rE\rsrc/ABCDEF~2\rQ\r"));
  ASSERT_EQ(result.exitCode, 0) << result.out;
  EXPECT_TRUE(Holds(result.out, "Reading: SRC\\ABCDEF~2.QC")) << result.out;
  Strings names = patch_world::LastMenuNames(result.out);
  EXPECT_EQ(std::count(names.begin(), names.end(), "ABCDEF~2"), 1) << result.out;
  std::string patch = tree.Path("quake/mymod");
  EXPECT_EQ(Calls(tree, "edit.log"), (std::vector<Call>{{patch, "src/abcdef~2.qc"}, {patch, "src/abcdef~2.qc"}}));
}

// A patch directory QU12AB~2 is listed and chosen as itself; beside the
// long name that derives it (quake_mod_2857582 would take QU12AB~2 as its
// alias), neither has it: the listing shows two derived aliases and the
// name typed is refused.
TEST(EditNames, APatchShapedLikeAnAliasIsListedAndChosenAsItIs) {
  for (bool deriver : {false, true}) {
    SCOPED_TRACE(deriver ? "beside the name deriving it" : "alone");
    DosTree tree;
    AddMenuWorld(tree, {});
    AddPatch(tree, "quake/QU12AB~2", {"defs"});
    AddPatch(tree, "quake/quake_mod_other", {"defs"});
    if (deriver) AddPatch(tree, "quake/quake_mod_2857582", {"defs"});
    TalmexResult result = RunTalmex(MenuRun(tree, "Q\r", deriver ? "list\rqu12ab~2\rmymod" : "list\rqu12ab~2"));
    ASSERT_EQ(result.exitCode, 0) << result.out;
    Strings listing = patch_world::LinesBetween(Lines(result.out), "The following are valid QuakeC Patches:", "");
    std::set<std::string> distinct(listing.begin(), listing.end());
    EXPECT_EQ(distinct.size(), deriver ? 4u : 3u) << result.out;
    EXPECT_EQ(distinct.count("QU12AB~2"), deriver ? 0u : 1u) << result.out;
    // Refused, the prompt is asked again.
    std::size_t prompts = 0;
    for (std::size_t at = result.out.find(kPatchPrompt); at != std::string::npos; at = result.out.find(kPatchPrompt, at + 1)) {
      prompts++;
    }
    EXPECT_EQ(prompts, deriver ? 3u : 2u) << result.out;
    std::string ini = tree.Read("quake/TALMEX.INI");
    EXPECT_EQ(ini, deriver ? "C:\\QUAKE\r\nC:\\QUAKE\\MYMOD\r\n" : "C:\\QUAKE\r\nC:\\QUAKE\\QU12AB~2\r\n") << result.out;
  }
}

// A UTF-8 terminal types the host's names; the console holds them in code
// page 437, where C-cedilla is 0x80, the first byte that is not ASCII. The
// patch and its file are found by their host names, in UTF-8.
TEST(EditNames, HostNamesTypedInUtf8FromTheirFirstNonAsciiByte) {
  DosTree tree;
  AddMenuWorld(tree, {});
  const std::string patch = "quake/\xc3\x87mod";
  AddSources(tree, patch, {"src/\xc3\x87.qc"});
  TalmexRun run = MenuRun(tree, "E\rsrc/\xc3\x87\rQ\r", "\xc3\x87mod");
  run.env.push_back("LC_ALL=C.UTF-8");
  TalmexResult result = RunTalmex(run);
  ASSERT_EQ(result.exitCode, 0) << result.out;
  EXPECT_EQ(Calls(tree, "edit.log"), (std::vector<Call>{{tree.Path(patch), "src/\xc3\x87.qc"}})) << result.out;
}

}  // namespace
