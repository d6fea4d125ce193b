// The names the DOS view shows: a long host name whole where DOS can carry
// it, an 8.3 alias otherwise; either finds the entry.
#include <gtest/gtest.h>

#include <algorithm>

#include <set>
#include <string>

#include "dos/dos_aliases.h"
#include "host/host_drives.h"
#include "support/dos_tree.h"
#include "support/long_name_table.h"

namespace {

// C: over the tree, started at its root.
testing::AssertionResult StartOn(const DosTree& tree, HostDrives& drives) {
  std::string error;
  if (!drives.Configure(("C=" + tree.Root()).c_str(), error) || !drives.StartAt(tree.Root(), error)) {
    return testing::AssertionFailure() << error;
  }
  return testing::AssertionSuccess();
}

TEST(LongNames, EachNameIsShownAsTheTableSaysAndBothNamesFindIt) {
  DosTree tree;
  std::vector<LongNameCase> cases = LongNameTable();
  for (const LongNameCase& c : cases) tree.File("DIR/" + c.host, "");
  HostDrives drives;
  ASSERT_TRUE(StartOn(tree, drives));
  drives.SetUtf8Names(true);
  const HostListing* listing = drives.ListingOf(tree.Path("DIR"));
  ASSERT_NE(listing, nullptr);
  std::set<std::string> listed;
  FileEntry entry;
  // .hidden is a hidden file.
  constexpr std::uint8_t kMask = kAttrHidden | kAttrSystem;
  for (DosStatus s = drives.FindFirst("C:\\DIR\\*.*", kMask, entry); s == kDosOk; s = drives.FindNext(entry)) {
    listed.emplace(entry.Name.View());
  }
  for (const LongNameCase& c : cases) {
    SCOPED_TRACE(c.host);
    int at = listing->FindHost(c.host);
    ASSERT_GE(at, 0);
    std::string shown(listing->ShownName(at).View());
    std::string alias(listing->DosName(at).View());
    if (c.shown.empty()) {
      EXPECT_EQ(shown, alias);
      EXPECT_TRUE(IsValidDosName(shown)) << shown;
    } else {
      EXPECT_EQ(shown, c.shown);
    }
    EXPECT_EQ(listed.count(shown), 1u) << shown;
    // The shown name and the alias each find the entry, and report it by
    // the shown name: from its directory, as a 255-character name has no
    // full name DOS can hold.
    ASSERT_EQ(drives.ChangeDir("C:\\DIR"), kDosOk);
    for (const std::string& typed : {shown, alias}) {
      FileEntry found;
      ASSERT_EQ(drives.FindFirst(typed, kMask, found), kDosOk) << typed;
      EXPECT_EQ(std::string(found.Name.View()), shown) << typed;
      EXPECT_EQ(drives.Resolve(typed).hostPath, tree.Path("DIR/" + c.host)) << typed;
    }
  }
  EXPECT_EQ(listed.size(), cases.size());
  // Its full name would pass 255 characters: refused, never cut.
  std::string longest = std::string(252, 'N') + ".QC";
  FileEntry found;
  EXPECT_EQ(drives.FindFirst("C:\\DIR\\" + longest, kMask, found), kDosPathNotFound);
  EXPECT_EQ(drives.FindFirst("C:\\DIR\\MONSTER_BABOON.QC", kMask, found), kDosOk);
}

// Letters past ASCII are shown only where the host spells names in UTF-8.
TEST(LongNames, ALetterPastAsciiNeedsAUtf8Host) {
  DosTree tree;
  tree.File("DIR/caf\xc3\xa9_cr\xc3\xa8me.qc", "");
  HostDrives drives;
  ASSERT_TRUE(StartOn(tree, drives));
  FileEntry entry;
  ASSERT_EQ(drives.FindFirst("C:\\DIR\\*.QC", kAttrArchive, entry), kDosOk);
  EXPECT_EQ(std::string(entry.Name.View()), "CAF_CR~1.QC");
  drives.SetUtf8Names(true);
  ASSERT_EQ(drives.FindFirst("C:\\DIR\\*.QC", kAttrArchive, entry), kDosOk);
  EXPECT_EQ(std::string(entry.Name.View()), "CAF\x82_CR\x8A" "ME.QC");
}

// A twin in case made while the shell runs takes the long name from
// both; what was shown keeps naming its own entry for the rest of the
// run, never the twin.
TEST(LongNames, ANameShownKeepsItsEntryWhenATwinInCaseComes) {
  DosTree tree;
  tree.File("DIR/monster_baboon.qc", "first");
  HostDrives drives;
  ASSERT_TRUE(StartOn(tree, drives));
  drives.CheckPerCommand();
  EXPECT_EQ(drives.Resolve("C:\\DIR\\MONSTER_BABOON.QC").hostPath, tree.Path("DIR/monster_baboon.qc"));
  // The twin is spelled as the name was shown.
  tree.File("DIR/MONSTER_BABOON.QC", "twin");
  drives.BeginCommand();
  FileEntry entry;
  std::set<std::string> listed;
  for (DosStatus s = drives.FindFirst("C:\\DIR\\*.QC", kAttrArchive, entry); s == kDosOk; s = drives.FindNext(entry)) {
    listed.emplace(entry.Name.View());
  }
  EXPECT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed.count("MONSTER_BABOON.QC"), 0u);
  EXPECT_EQ(drives.Resolve("C:\\DIR\\MONSTER_BABOON.QC").hostPath, tree.Path("DIR/monster_baboon.qc"));
  // A third twin changes none of it.
  tree.File("DIR/Monster_Baboon.qc", "third");
  drives.BeginCommand();
  listed.clear();
  for (DosStatus s = drives.FindFirst("C:\\DIR\\*.QC", kAttrArchive, entry); s == kDosOk; s = drives.FindNext(entry)) {
    listed.emplace(entry.Name.View());
  }
  EXPECT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed.count("MONSTER_BABOON.QC"), 0u);
  EXPECT_EQ(drives.Resolve("C:\\DIR\\MONSTER_BABOON.QC").hostPath, tree.Path("DIR/monster_baboon.qc"));
  // A new run never had it: the name finds neither twin.
  HostDrives next;
  ASSERT_TRUE(StartOn(tree, next));
  EXPECT_EQ(next.Resolve("C:\\DIR\\MONSTER_BABOON.QC").status, kDosFileNotFound);
}

// A listing leaves the derived aliases of names that share their plain
// form to be made when one is asked for; then they are those of the rule,
// and a derived alias typed first finds its name.
TEST(LongNames, AliasesMadeWhenAskedForAreTheRulesOwn) {
  DosTree tree;
  std::vector<std::string> names;
  for (int i = 0; i < 40; i++) names.push_back("monster_" + std::to_string(100 + i) + ".qc");
  names.push_back("my file.qc");
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) tree.File("DIR/" + name, "");
  std::vector<FixedString<12>> rule = MakeDosNames(names);
  for (std::size_t first : {std::size_t{0}, names.size() - 2}) {
    HostDrives drives;
    ASSERT_TRUE(StartOn(tree, drives));
    const HostListing* listing = drives.ListingOf(tree.Path("DIR"));
    ASSERT_NE(listing, nullptr);
    EXPECT_TRUE(listing->aliasesPending);
    // The first lookup is by a derived alias.
    EXPECT_EQ(drives.Resolve("C:\\DIR\\" + std::string(rule[first].View())).hostPath, tree.Path("DIR/" + names[first]));
    EXPECT_FALSE(listing->aliasesPending);
    for (std::size_t i = 0; i < names.size(); i++) {
      int at = listing->FindHost(names[i]);
      ASSERT_GE(at, 0);
      EXPECT_EQ(listing->DosName(at), rule[i]) << names[i];
      EXPECT_EQ(drives.Resolve("C:\\DIR\\" + std::string(rule[i].View())).hostPath, tree.Path("DIR/" + names[i]));
    }
  }
}

}  // namespace
