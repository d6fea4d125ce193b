#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dos/dos_names.h"
#include "host/host_dos.h"
#include "host/host_paths.h"
#include "support/dos_tree.h"
#include "support/file_time.h"

namespace {

// The real host services over a temporary tree: C: is the tree, Q: a
// directory inside it.
class HostDrivesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char buffer[PATH_MAX];
    saved_ = getcwd(buffer, sizeof buffer);
    tree.File("QUAKE/QUAKE.EXE", "");
    tree.File("QUAKE/MyMod/progs.src", "defs.qc\r\n");
    tree.File("QUAKE/MyMod/defs.qc", "");
    tree.File("QUAKE/MyMod/dpextensions.qc", "");
    tree.Dir("QUAKE/ID1");
    tree.Dir("Q");
  }
  void TearDown() override {
    if (chdir(saved_.c_str()) != 0) ADD_FAILURE() << "cannot return to " << saved_;
    unsetenv("TALMEX_DRIVES");
  }
  HostDos& Start(const std::string& cwd, std::string drives = "") {
    if (drives.empty()) drives = "C=" + tree.Root() + ";q=" + tree.Path("Q");
    setenv("TALMEX_DRIVES", drives.c_str(), 1);
    if (chdir(tree.Path(cwd).c_str()) != 0) ADD_FAILURE() << "chdir " << cwd;
    static char name[] = "talmex";
    static char* argv[] = {name, nullptr};
    dos_ = std::make_unique<HostDos>(1, argv);
    return *dos_;
  }
  std::vector<std::string> List(HostDos& dos, const char* pattern, std::uint8_t mask) {
    std::vector<std::string> names;
    FileEntry entry;
    for (DosStatus s = dos.FindFirst(pattern, mask, entry); s == 0; s = dos.FindNext(entry)) {
      names.emplace_back(entry.Name.View());
    }
    return names;
  }

  DosTree tree;
  std::string saved_;
  std::unique_ptr<HostDos> dos_;
};

TEST_F(HostDrivesTest, StartsOnTheDriveOfTheWorkingDirectory) {
  HostDos& dos = Start("QUAKE/MyMod");
  EXPECT_EQ(GetCurrentDir(dos), "C:\\QUAKE\\MYMOD");
  ShellString q;
  EXPECT_EQ(dos.CurrentDirOfDrive('Q', q), 0);
  EXPECT_EQ(q, "");
  EXPECT_EQ(dos.CurrentDirOfDrive('X', q), kDosInvalidDrive);

  // The longest mapped prefix wins.
  HostDos& inQ = Start("Q");
  EXPECT_EQ(GetCurrentDir(inQ), "Q:\\");
}

TEST_F(HostDrivesTest, EachDriveKeepsItsCurrentDirectory) {
  tree.Dir("Q/SUB");
  HostDos& dos = Start("QUAKE");
  EXPECT_EQ(dos.ChangeDir("q:sub"), 0);  // changes Q's directory and makes Q current
  EXPECT_EQ(GetCurrentDir(dos), "Q:\\SUB");
  EXPECT_EQ(dos.ChangeDir("C:"), 0);
  EXPECT_EQ(GetCurrentDir(dos), "C:\\QUAKE");
  char buffer[PATH_MAX];
  EXPECT_EQ(std::string(getcwd(buffer, sizeof buffer)), tree.Path("QUAKE"));  // the host follows
  EXPECT_EQ(ExpandName(dos, "Q:X.QC"), "Q:\\SUB\\X.QC");
  EXPECT_EQ(dos.ChangeDir("mymod"), 0);
  EXPECT_EQ(std::string(getcwd(buffer, sizeof buffer)), tree.Path("QUAKE/MyMod"));
  EXPECT_EQ(dos.ChangeDir("/QUAKE/ID1"), 0);  // a slash separates as on DOS
  EXPECT_EQ(GetCurrentDir(dos), "C:\\QUAKE\\ID1");

  struct Failure {
    const char* path;
    DosStatus status;
  } failures[] = {{"NOWHERE", 3}, {"X:\\", 15}, {"X:", 15}, {"\\QUAKE\\QUAKE.EXE", 3}, {"\\..", 3}};
  for (const Failure& f : failures) EXPECT_EQ(dos.ChangeDir(f.path), f.status) << f.path;
  EXPECT_EQ(dos.ChangeDir(""), 0);
}

TEST_F(HostDrivesTest, ExpandNameFoldsAgainstTheDrivesDirectory) {
  tree.Dir("Q/P");
  HostDos& dos = Start("QUAKE/MyMod");
  ASSERT_EQ(dos.ChangeDir("Q:\\P"), 0);
  ASSERT_EQ(dos.ChangeDir("C:"), 0);
  struct Case {
    const char* name;
    const char* full;
  } cases[] = {
      {"defs.qc", "C:\\QUAKE\\MYMOD\\DEFS.QC"},
      {"..\\A", "C:\\QUAKE\\A"},
      {"q:b", "Q:\\P\\B"},
      {"q:..\\..\\..\\b", "Q:\\B"},  // ".." never removes the drive
      {"\\x\\.\\y", "C:\\X\\Y"},
      {"", "C:\\QUAKE\\MYMOD\\"},
      {"q:", "Q:\\P\\"},
      {"C:\\", "C:\\"},
      {"C:\\QUAKE\\..", "C:\\"},
      {"QCCDOS.EXE", "C:\\QUAKE\\MYMOD\\QCCDOS.EXE"},
      {"z:\\a", "Z:\\A"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExpandName(dos, c.name), c.full) << c.name;
  // Whole up to the 255 characters of a DOS path, the current directory in
  // front counted: refused past them, never cut.
  for (std::size_t length : {254, 255, 256}) {
    std::string absolute = "C:\\" + std::string(length - 3, 'A');
    std::string relative = std::string(length - 15, 'B');  // in C:\\QUAKE\\MYMOD, the current directory
    // A name typed is itself a ShellString: only the directory in front takes it past 255.
    for (const std::string& name : length <= 255 ? std::vector<std::string>{absolute, relative}
                                                 : std::vector<std::string>{relative}) {
      ShellString full = "untouched";
      EXPECT_EQ(ExpandWhole(dos, ShellString(name), full), length <= 255) << length;
      EXPECT_EQ(std::string(full.View()), length <= 255 ? std::string(ExpandName(dos, ShellString(name)).View())
                                                        : "untouched") << length;
      if (length <= 255) {
        EXPECT_EQ(full.Length(), length);
      }
    }
  }
}

TEST_F(HostDrivesTest, LooksUpNamesByDosOrHostNameWithoutRegardToCase) {
  HostDos& dos = Start("QUAKE");
  FileEntry entry;
  EXPECT_EQ(dos.FindFirst("MYMOD\\DPEXTENSIONS.QC", kAttrArchive, entry), 0);
  EXPECT_EQ(entry.Name, "DPEXTENSIONS.QC");
  // The alias of the rule for 8.3 names still finds it, shown by its long name.
  entry.Name.Clear();
  EXPECT_EQ(dos.FindFirst("mymod\\dpexte~1.qc", kAttrArchive, entry), 0);
  EXPECT_EQ(entry.Name, "DPEXTENSIONS.QC");
  EXPECT_EQ(dos.FindFirst("C:/quake/MyMod/PROGS.SRC", kAttrArchive, entry), 0);
  EXPECT_EQ(entry.Name, "PROGS.SRC");
  EXPECT_EQ(entry.Size, 9u);

  entry.Name = "UNCHANGED";
  EXPECT_NE(dos.FindFirst("MYMOD\\MISSING.QC", kAttrArchive, entry), 0);
  EXPECT_NE(dos.FindFirst("NODIR\\DEFS.QC", kAttrArchive, entry), 0);
  EXPECT_NE(dos.FindFirst("X:\\DEFS.QC", kAttrArchive, entry), 0);
  EXPECT_EQ(entry.Name, "UNCHANGED");  // a failed search leaves the entry alone

  // Wildcards match the names shown only, never an alias.
  EXPECT_EQ(List(dos, "MYMOD\\DPEXT*.QC", kAttrArchive), std::vector<std::string>{"DPEXTENSIONS.QC"});
  EXPECT_EQ(List(dos, "MYMOD\\DPEXTENS*.QC", kAttrArchive), std::vector<std::string>{"DPEXTENSIONS.QC"});
  EXPECT_EQ(List(dos, "MYMOD\\DPEXTE~1.*", kAttrArchive), std::vector<std::string>{});
}

TEST_F(HostDrivesTest, NamesLongerThanAFullDosNameAreNeverCut) {
  // C:\, 200 letters, a backslash and 51 more: the longest full name of a
  // directory, 255 characters.
  const std::string outer(200, 'd'), fits(51, 'e'), over(52, 'e');
  tree.File(outer + "/" + fits + "/PROGS.SRC", "");
  tree.File(outer + "/" + over + "/PROGS.SRC", "");
  HostDos& dos = Start("");
  const std::string longest = "C:\\" + std::string(200, 'D') + "\\" + std::string(51, 'E');
  ASSERT_EQ(longest.size(), 255u);
  EXPECT_EQ(dos.ChangeDir("\\" + outer + "\\" + fits), 0);
  EXPECT_EQ(GetCurrentDir(dos), longest);
  FileEntry entry;
  EXPECT_EQ(dos.FindFirst("*.SRC", kAttrArchive, entry), 0);
  EXPECT_EQ(entry.Name, "PROGS.SRC");
  // One letter more: a directory DOS cannot name whole is neither current
  // nor searched, however short the name that reaches it.
  EXPECT_EQ(dos.ChangeDir("..\\" + over), kDosPathNotFound);
  EXPECT_EQ(dos.FindFirst("..\\" + over + "\\*.SRC", kAttrArchive, entry), kDosPathNotFound);
  EXPECT_EQ(GetCurrentDir(dos), longest);

  // A name past 255 characters is refused whole, even where it folds to
  // a short one; the same name cut would be acted on.
  HostDrives drives;
  std::string error;
  ASSERT_TRUE(drives.Configure(("C=" + tree.Root()).c_str(), error)) << error;
  ASSERT_TRUE(drives.StartAt(tree.Root(), error)) << error;
  std::string folds = outer;
  while (folds.size() < 256) folds += "\\.";
  ASSERT_EQ(folds.size(), 256u);
  EXPECT_EQ(drives.ChangeDir(folds), kDosPathNotFound);
  EXPECT_EQ(drives.FindFirst(folds + "\\*.*", kAttrDirectory, entry), kDosPathNotFound);
  EXPECT_EQ(drives.ChangeDir(folds.substr(0, 255)), 0);
}

TEST_F(HostDrivesTest, ListingsFollowDosOrderAttributesAndMask) {
  tree.File("L/b.qc", "12345");
  tree.File("L/A.QC", "");
  tree.File("L/.hidden", "");
  tree.Dir("L/SUB");
  tree.File("L/ro.qc", "");
  ASSERT_EQ(chmod(tree.Path("L/ro.qc").c_str(), 0444), 0);
  ASSERT_EQ(mkfifo(tree.Path("L/pipe").c_str(), 0644), 0);
  ASSERT_EQ(symlink("b.qc", tree.Path("L/link.qc").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", tree.Path("L/dangling.qc").c_str()), 0);
  HostDos& dos = Start("L");

  // Root of C: has no dots; a subdirectory reports them first.
  EXPECT_EQ(List(dos, "C:\\*", kAttrDirectory), (std::vector<std::string>{"L", "Q", "QUAKE"}));
  EXPECT_EQ(List(dos, "*.*", kAttrDirectory | kAttrHidden | kAttrSystem),
            (std::vector<std::string>{".", "..", ".HIDDEN", "A.QC", "SUB", "B.QC", "LINK.QC", "PIPE", "RO.QC"}));
  EXPECT_EQ(List(dos, "*.QC", kAttrArchive), (std::vector<std::string>{"A.QC", "B.QC", "LINK.QC", "RO.QC"}));
  EXPECT_EQ(List(dos, "*", kAttrDirectory), (std::vector<std::string>{".", "..", "SUB"}));

  struct Case {
    const char* name;
    std::uint8_t attr;
    std::uint32_t size;
  } cases[] = {{"B.QC", kAttrArchive, 5},
               {"LINK.QC", kAttrArchive, 5},
               {"RO.QC", kAttrArchive | kAttrReadOnly, 0},
               {"SUB", kAttrDirectory, 0},
               {"PIPE", kAttrSystem, 0},
               {".hidden", kAttrArchive | kAttrHidden, 0}};
  for (const Case& c : cases) {
    FileEntry entry;
    ASSERT_EQ(dos.FindFirst(c.name, 0x3F, entry), 0) << c.name;
    EXPECT_EQ(entry.Attr, c.attr) << c.name;
    EXPECT_EQ(entry.Size, c.size) << c.name;
    // Only ordinary files match the mask 0x20.
    bool ordinary = !(c.attr & (kAttrDirectory | kAttrHidden | kAttrSystem));
    EXPECT_EQ(dos.FindFirst(c.name, kAttrArchive, entry) == 0, ordinary) << c.name;
  }
}

TEST_F(HostDrivesTest, StampsAreLocalDosTimesClampedToTheirRange) {
  tree.File("T/OLD", "");
  tree.File("T/NEW", "");
  tree.File("T/FAR", "");
  auto stamp = [&](const char* name, int year, int month, int day, int hour, int minute, int second) {
    ASSERT_TRUE(
        SetFileTimes(tree.Path(std::string("T/") + name), LocalSeconds({year, month, day, hour, minute, second})));
  };
  stamp("OLD", 1975, 3, 1, 12, 0, 0);
  stamp("NEW", 1980, 8, 5, 9, 7, 30);
  stamp("FAR", 2150, 1, 1, 0, 0, 0);
  HostDos& dos = Start("T");
  FileEntry entry;
  ASSERT_EQ(dos.FindFirst("NEW", kAttrArchive, entry), 0);
  DosDateTime t = UnpackDosTime(entry.Time);
  EXPECT_EQ((std::vector<int>{t.Year, t.Month, t.Day, t.Hour, t.Min, t.Sec}),
            (std::vector<int>{1980, 8, 5, 9, 7, 30}));
  ASSERT_EQ(dos.FindFirst("OLD", kAttrArchive, entry), 0);
  t = UnpackDosTime(entry.Time);
  EXPECT_EQ((std::vector<int>{t.Year, t.Month, t.Day, t.Hour, t.Min}), (std::vector<int>{1980, 1, 1, 0, 0}));
  ASSERT_EQ(dos.FindFirst("FAR", kAttrArchive, entry), 0);
  t = UnpackDosTime(entry.Time);
  EXPECT_EQ((std::vector<int>{t.Year, t.Month, t.Day, t.Hour, t.Min, t.Sec}),
            (std::vector<int>{2107, 12, 31, 23, 59, 58}));
}

// A directory is checked once a command; a change from elsewhere comes
// while the shell waits (Pause stands for any wait: a pause or the user's
// typing), one the shell or its child makes shows at once.
TEST_F(HostDrivesTest, ListingsSeeChangesMadeAfterTheyWereRead) {
  HostDos& dos = Start("QUAKE/MyMod");
  FileEntry entry;
  EXPECT_NE(dos.FindFirst("PROGS.DAT", kAttrArchive, entry), 0);
  tree.File("QUAKE/MyMod/progs.dat", "x");
  dos.Pause(0);
  EXPECT_EQ(dos.FindFirst("PROGS.DAT", kAttrArchive, entry), 0);
  unlink(tree.Path("QUAKE/MyMod/progs.dat").c_str());
  dos.Pause(0);
  EXPECT_NE(dos.FindFirst("PROGS.DAT", kAttrArchive, entry), 0);
  sleep(1);  // let the stamp of the directory age, so the listing is kept
  EXPECT_NE(dos.FindFirst("PROGS.DAT", kAttrArchive, entry), 0);
  tree.File("QUAKE/MyMod/PROGS.DAT", "xy");
  dos.Pause(0);
  EXPECT_EQ(dos.FindFirst("progs.dat", kAttrArchive, entry), 0);
  EXPECT_EQ(entry.Size, 2u);

  sleep(1);
  EXPECT_NE(dos.FindFirst("NEW.TXT", kAttrArchive, entry), 0);
  TextFile made;
  ASSERT_EQ(dos.OpenText(made, "NEW.TXT", TextMode::kCreate), 0);
  EXPECT_EQ(dos.CloseText(made), 0);
  EXPECT_EQ(dos.FindFirst("NEW.TXT", kAttrArchive, entry), 0);

  tree.File("QUAKE/MyMod/MAKE.COM", "#!/bin/sh\n: >made_by_child.txt\n");
  ASSERT_EQ(chmod(tree.Path("QUAKE/MyMod/MAKE.COM").c_str(), 0755), 0);
  dos.Pause(0);
  sleep(1);
  EXPECT_NE(dos.FindFirst("MADE_B~1.TXT", kAttrArchive, entry), 0);
  ASSERT_EQ(dos.RunProgram("MAKE.COM", ""), 0);
  EXPECT_EQ(dos.FindFirst("MADE_B~1.TXT", kAttrArchive, entry), 0);
}

// MayHoldExtension counts, from the names alone, at least what a search
// for *.SRC finds, PROGS.SRC left out in any letter case.
TEST_F(HostDrivesTest, MayHoldExtensionCountsWhatASearchMayFind) {
  struct Case {
    std::vector<std::string> files;
    int most;
  } cases[] = {
      {{"progs.src", "defs.qc"}, 0},
      {{"PROGS.SRC", "readme.txt", "srcfile"}, 0},
      {{"progs.src", "menu.src", "CSPROGS.SRC"}, 2},
      {{"csqc_progs.src", "x.s+rc", "notes.srcbak", "y.sr"}, 3},  // an alias keeps SRC of s+rc and srcbak
  };
  int n = 0;
  for (const Case& c : cases) {
    std::string dir = "LISTS" + std::to_string(n++);
    for (const std::string& file : c.files) tree.File(dir + "/" + file, "");
    HostDos& dos = Start(".");
    int count = -1;
    bool directories = true;
    ASSERT_EQ(dos.MayHoldExtension(ShellString(dir + "\\"), "SRC", "PROGS.SRC", count, directories), kDosOk) << dir;
    bool may = true;
    ASSERT_EQ(dos.MayHoldDirectories(ShellString(dir + "\\"), may), kDosOk);
    EXPECT_EQ(directories, may) << dir;
    EXPECT_EQ(count, c.most) << dir;
    int found = 0;
    for (const std::string& name : List(dos, (dir + "\\*.SRC").c_str(), kAttrArchive)) found += name != "PROGS.SRC";
    EXPECT_LE(found, count) << dir;
  }
  int count = 0;
  bool directories = false;
  EXPECT_EQ(Start(".").MayHoldExtension("NOWHERE\\", "SRC", "", count, directories), kDosPathNotFound);
}

TEST_F(HostDrivesTest, SearchDirListTriesTheNameThenEachElement) {
  tree.File("TOOLS/X.EXE", "");
  tree.File("X2.EXE", "");
  tree.Dir("QUAKE/MyMod/EDIT.COM");
  tree.File("TOOLS/EDIT.COM", "");
  // C:\TOOLS\, 240 letters and a backslash: with X.EX 254 characters, X.EXE
  // 255, XX.EXE 256, which cut would be XX.EX, another file.
  const std::string deep(240, 'd'), deepDos = "C:\\TOOLS\\" + std::string(240, 'D');
  for (const char* name : {"X.EX", "X.EXE", "XX.EXE", "XX.EX"}) tree.File("TOOLS/" + deep + "/" + name, "");
  HostDos& dos = Start("QUAKE/MyMod");
  struct Case {
    std::string name;
    std::string list;
    std::string found;
  } cases[] = {
      {"X.EX", deepDos, deepDos + "\\X.EX"},
      {"X.EXE", deepDos, deepDos + "\\X.EXE"},
      {"XX.EXE", deepDos, ""},
      {"X.EXE", ";C:\\TOOLS", "C:\\TOOLS\\X.EXE"},
      {"X2.EXE", ";C:\\TOOLS", "\\X2.EXE"},  // the empty element is the root
      {"X2.EXE", "C:\\TOOLS;", ""},           // a trailing empty element is not tried
      {"DEFS.QC", "C:\\TOOLS", "DEFS.QC"},    // the bare name first
      {"EDIT.COM", "C:\\QUAKE\\MYMOD;C:\\TOOLS\\", "C:\\TOOLS\\EDIT.COM"},  // a directory does not count
      {"X.EXE", "C:", ""},
      {"X.EXE", "C:\\NOPE;c:/tools", "c:/tools\\X.EXE"},
      {"X.EXE", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(std::string(SearchDirList(dos, c.name, c.list).View()), c.found) << c.name << " in " << c.list;
  }
}

// Long names whole where DOS can show them so; a directory whose DOS form
// would pass 255 characters is left out, never cut.
TEST_F(HostDrivesTest, PathIsShownInDosForm) {
  tree.Dir("TOOLS");
  tree.Dir("Q/Bin");
  tree.Dir("Quake_Tools");
  tree.Dir("My Tools");
  std::string deep = std::string(100, 'd') + "/" + std::string(100, 'e') + "/" + std::string(60, 'f');
  tree.Dir(deep);
  HostDos& dos = Start("QUAKE");
  std::string saved = getenv("PATH");
  std::string host = tree.Path("TOOLS") + "::" + tree.Path("Q/Bin") + ":/usr/bin:" + tree.Path("NEW/x/..") +
                     ":MyMod/..:" + tree.Path("Quake_Tools") + ":" + tree.Path("My Tools") + ":" + tree.Path(deep);
  setenv("PATH", host.c_str(), 1);
  ShellString dosPath = dos.GetEnvVar("path");
  setenv("PATH", saved.c_str(), 1);
  EXPECT_EQ(dosPath, "C:\\TOOLS;.;Q:\\BIN;C:\\NEW;C:\\QUAKE;C:\\QUAKE_TOOLS;C:\\MYTOOL~1");
  EXPECT_EQ(dos.GetEnvVar("NO_SUCH_VARIABLE_HERE"), "");
}

// Twelve directories of 24 DOS characters each: 299 with their ";", more
// than a ShellString holds. P11, P14 and P20 hold programs (any letter case,
// a long name under its alias); P12 only a text and a directory named SUB.EXE.
TEST_F(HostDrivesTest, ALongPathKeepsWholeDirectoriesAndTheBridgesLast) {
  auto dosDir = [](char group, int i) { return std::string("C:\\") + group + std::to_string(i) + "\\ABCDEFGH\\IJKLMNOP"; };
  auto hostDir = [&](char group, int i) { return tree.Path(group + std::to_string(i) + "/ABCDEFGH/IJKLMNOP"); };
  std::string mixed, programs;
  for (int i = 10; i < 22; i++) {
    tree.Dir(hostDir('P', i).substr(tree.Root().size() + 1));
    tree.File(hostDir('Q', i).substr(tree.Root().size() + 1) + "/a.exe", "");
    mixed += hostDir('P', i) + ":";
    programs += hostDir('Q', i) + ":";
  }
  tree.File("P11/ABCDEFGH/IJKLMNOP/run.exe", "");
  tree.File("P14/ABCDEFGH/IJKLMNOP/Go.Bat", "");
  tree.File("P20/ABCDEFGH/IJKLMNOP/my-long-program.com", "");
  tree.File("P12/ABCDEFGH/IJKLMNOP/notes.txt", "");
  tree.Dir("P12/ABCDEFGH/IJKLMNOP/SUB.EXE");
  tree.File("TOOLS/QCCDOS.EXE", "");
  // C:\AB holds a program, C:\AD none: after ten of 24 characters (249
  // with their ";") either makes exactly 255.
  tree.File("AB/x.com", "");
  tree.Dir("AD");
  std::string tools = tree.Path("TOOLS");
  mixed += "/nonexistent/dir";
  std::string ten = programs.substr(0, programs.find(hostDir('Q', 20)));
  programs.pop_back();

  HostDrives drives;
  std::string error;
  ASSERT_TRUE(drives.Configure(("C=" + tree.Root()).c_str(), error)) << error;
  ASSERT_TRUE(drives.StartAt(tree.Root(), error)) << error;
  std::string kept = dosDir('P', 11) + ";" + dosDir('P', 14) + ";" + dosDir('P', 20);
  std::string firstNine;  // as many whole directories as leave room for C:\TOOLS
  for (int i = 10; i < 19; i++) firstNine += dosDir('Q', i) + ";";
  std::string firstTen = firstNine + dosDir('Q', 19);
  struct Case {
    std::string path, bridges, want;
  } cases[] = {
      {hostDir('P', 10) + ":" + hostDir('P', 12), tools, dosDir('P', 10) + ";" + dosDir('P', 12) + ";C:\\TOOLS"},
      {mixed, tools, kept + ";C:\\TOOLS"},
      {mixed, "", kept},
      {tools + ":" + mixed, tools, "C:\\TOOLS;" + kept},  // on PATH already: once, where the user put it
      {programs, tools, firstNine + "C:\\TOOLS"},
      {programs, "", firstNine + dosDir('Q', 19)},
      {programs + ":" + tools, tools, firstNine + "C:\\TOOLS"},  // where the user put them, they would not fit
      {ten + tree.Path("AB"), "", firstTen + ";C:\\AB"},  // 255 characters fit
      {ten + tree.Path("AD"), "", firstTen + ";C:\\AD"},  // and leave nothing out
      // The list ends where a directory does not fit: one behind it stays
      // out, however short.
      {ten + hostDir('Q', 20) + ":" + tree.Path("AB"), "", firstTen},
  };
  for (const Case& c : cases) {
    std::string list = DosPathList(drives, c.path, c.bridges);
    EXPECT_EQ(list, c.want) << c.path << " with bridges " << c.bridges;
    EXPECT_LE(list.size(), ShellString::kCapacity);
  }
}

}  // namespace

namespace {

TEST_F(HostDrivesTest, ALargeDirectoryIsNotReadAgainForEveryLookup) {
  tree.Dir("BIG");
  for (int i = 0; i < 10000; i++) {
    int fd = open(tree.Path("BIG/file_with_a_long_name_" + std::to_string(i) + ".qc").c_str(), O_CREAT | O_WRONLY, 0644);
    close(fd);
  }
  sleep(1);  // past the window in which a fresh directory stamp is not trusted
  HostDos& dos = Start("BIG");
  FileEntry entry;
  ASSERT_EQ(dos.FindFirst("file_with_a_long_name_9999.qc", kAttrArchive, entry), 0);
  EXPECT_EQ(entry.Name, "FILE_WITH_A_LONG_NAME_9999.QC");
  // All share FILE_W~1.QC: each has an alias of its own name instead,
  // which finds it as its long name does.
  HostDrives drives;
  std::string error;
  ASSERT_TRUE(drives.Configure(("C=" + tree.Root()).c_str(), error)) << error;
  const HostListing* listing = drives.ListingOf(tree.Path("BIG"));
  ASSERT_NE(listing, nullptr);
  int at = listing->FindHost("file_with_a_long_name_9999.qc");
  ASSERT_GE(at, 0);
  std::string alias(listing->DosName(at).View());
  EXPECT_TRUE(alias.size() == 11 && alias.rfind("FI", 0) == 0 && alias[6] == '~' && alias.substr(8) == ".QC") << alias;
  FileEntry again;
  ASSERT_EQ(dos.FindFirst(alias, kAttrArchive, again), 0);
  EXPECT_EQ(again.Name, entry.Name);
  EXPECT_NE(dos.FindFirst("FILE_W~1.QC", kAttrArchive, again), 0);
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 1000; i++) {
    ASSERT_EQ(dos.FindFirst("FILE_with_a_long_name_" + std::to_string(i * 7) + ".QC", kAttrArchive, entry), 0);
    ASSERT_NE(dos.FindFirst("PROGS.DAT", kAttrArchive, entry), 0);
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Reading and naming 10,000 entries takes milliseconds; doing it per
  // lookup would take seconds here.
  EXPECT_LT(seconds, 2.0);
}

}  // namespace

namespace {

// More searches open at once than the layer keeps directories for: each
// goes on where it stood, in its own directory.
TEST_F(HostDrivesTest, ManySearchesGoOnSideBySide) {
  for (int d = 0; d < 10; d++) {
    for (int f = 0; f < 3; f++) tree.File("S/D" + std::to_string(d) + "/F" + std::to_string(f) + ".QC", "");
  }
  HostDos& dos = Start("S");
  std::vector<FileEntry> entries(10);
  std::vector<std::vector<std::string>> seen(10);
  for (int d = 0; d < 10; d++) {
    ASSERT_EQ(dos.FindFirst("D" + std::to_string(d) + "\\*.QC", kAttrArchive, entries[d]), 0);
    seen[d].emplace_back(entries[d].Name.View());
  }
  for (int round = 0; round < 3; round++) {
    for (int d = 9; d >= 0; d--) {
      if (dos.FindNext(entries[d]) == 0) seen[d].emplace_back(entries[d].Name.View());
    }
  }
  for (int d = 0; d < 10; d++) EXPECT_EQ(seen[d], (std::vector<std::string>{"F0.QC", "F1.QC", "F2.QC"})) << d;
}

}  // namespace

namespace {

TEST_F(HostDrivesTest, WildcardsMatchDosNamesWithoutRegardToCase) {
  HostDos& dos = Start("QUAKE");
  struct Case {
    const char* pattern;
    std::vector<std::string> names;
  } cases[] = {
      {"mymod\\dpext*.qc", {"DPEXTENSIONS.QC"}},
      {"MyMod\\*.Qc", {"DEFS.QC", "DPEXTENSIONS.QC"}},
      {"mymod\\d?fs.*", {"DEFS.QC"}},
      {"mymod\\progs.s?c", {"PROGS.SRC"}},
      {"MYMOD\\dpextensions.*", {"DPEXTENSIONS.QC"}},
      {"MYMOD\\dpexte~1.*", {}},  // an alias finds its file only typed whole
  };
  for (const Case& c : cases) {
    std::vector<std::string> names = List(dos, c.pattern, kAttrArchive);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.names) << c.pattern;
  }
}

// Long names equal but for case: each host spelling finds its own file
// under an alias of its own; any other spelling, and the plain alias they
// share, find nothing, as no file is sure. The sizes tell the files apart.
TEST_F(HostDrivesTest, CaseTwinsOfALongName) {
  tree.File("W/WEAPONS_EXTRA.qc", "1");
  tree.File("W/Weapons_Extra.qc", "22");
  tree.File("W/weapons_extra.qc", "333");
  HostDos& dos = Start("W");
  std::set<std::string> aliases;
  struct Case {
    const char* typed;
    std::uint32_t size;
  } cases[] = {{"WEAPONS_EXTRA.qc", 1}, {"Weapons_Extra.qc", 2}, {"weapons_extra.qc", 3}};
  for (const auto& [typed, size] : cases) {
    FileEntry entry;
    ASSERT_EQ(dos.FindFirst(typed, kAttrArchive, entry), 0) << typed;
    EXPECT_EQ(entry.Size, size) << typed;
    aliases.insert(std::string(entry.Name.View()));
    FileEntry again;
    ASSERT_EQ(dos.FindFirst(std::string(entry.Name.View()), kAttrArchive, again), 0) << typed;
    EXPECT_EQ(again.Size, entry.Size) << typed;
  }
  EXPECT_EQ(aliases.size(), 3u);
  for (const char* typed : {"weapons_extra.QC", "wEAPONS_eXTRA.Qc", "C:\\W\\WEAPONS_EXTRA.QC", "weapon~1.qc"}) {
    FileEntry entry;
    EXPECT_NE(dos.FindFirst(typed, kAttrArchive, entry), 0) << typed;
  }
}

// The default view, an installed shell's: C: is the host's root and there
// is no other drive.
TEST_F(HostDrivesTest, WithoutAMappingCIsTheHostRoot) {
  unsetenv("TALMEX_DRIVES");
  ASSERT_EQ(chdir(tree.Path("QUAKE/MyMod").c_str()), 0);
  static char name[] = "talmex";
  static char* argv[] = {name, nullptr};
  dos_ = std::make_unique<HostDos>(1, argv);
  HostDos& dos = *dos_;
  std::string here = tree.MachineDosPath('C', "QUAKE/MyMod");
  if (here.empty()) GTEST_SKIP() << "the tree's path holds a name that is no 8.3 name: " << tree.Root();
  EXPECT_EQ(std::string(GetCurrentDir(dos).View()), here);
  char buffer[PATH_MAX];
  ASSERT_EQ(dos.ChangeDir("\\"), 0);
  EXPECT_EQ(std::string(getcwd(buffer, sizeof buffer)), "/");
  ASSERT_EQ(dos.ChangeDir("c:\\tmp"), 0);
  EXPECT_EQ(std::string(getcwd(buffer, sizeof buffer)), "/tmp");
  for (char drive = 'A'; drive <= 'Z'; drive++) {
    ShellString directory;
    EXPECT_EQ(dos.CurrentDirOfDrive(drive, directory), drive == 'C' ? kDosOk : kDosInvalidDrive) << drive;
  }
}

std::string RealPath(const std::string& path) {
  char buffer[PATH_MAX];
  return realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
}

// However a drive's root or the start directory is spelt (through a link,
// with a trailing "/" or with ".."), they are their real directories.
TEST_F(HostDrivesTest, RootsAndStartDirectoriesAreTheirRealDirectories) {
  std::string link = tree.Path("LinkQ");
  ASSERT_EQ(symlink("QUAKE", link.c_str()), 0);
  struct Case {
    std::string mapping, cwd, dosDir;
  } cases[] = {
      {"C=" + link + "/", link + "/MyMod", "C:\\MYMOD"},
      {"C=" + tree.Path("QUAKE/ID1/.."), tree.Path("QUAKE/MyMod/"), "C:\\MYMOD"},
      {"C=" + tree.Root() + "/./;Q=" + link, link + "/MyMod/../ID1", "Q:\\ID1"},  // the longer real root
      {"C=" + link + "/..;Q=" + link + "/", tree.Path("Q"), "C:\\Q"},
  };
  for (const Case& c : cases) {
    HostDrives drives;
    std::string error;
    ASSERT_TRUE(drives.Configure(c.mapping.c_str(), error)) << error;
    ASSERT_TRUE(drives.StartAt(c.cwd, error)) << c.mapping << ": " << error;
    ShellString directory;
    ASSERT_EQ(drives.CurrentDirOfDrive(drives.CurrentDrive(), directory), 0);
    EXPECT_EQ(std::string(1, drives.CurrentDrive()) + ":\\" + std::string(directory.View()), c.dosDir) << c.mapping;
    EXPECT_EQ(drives.Resolve(".").hostPath, RealPath(c.cwd)) << c.mapping;
    EXPECT_EQ(drives.DosPathOf(c.cwd + "/"), c.dosDir) << c.mapping;
  }
}

}  // namespace

// A directory is the current one, and has a DOS path, up to the 255
// characters of a DOS path: C:\ and 251 or 252 letters; at 253 it is
// refused, reached by its alias or by the host, never cut.
TEST(HostDrivesLimits, ADirectoryUpTo255Characters) {
  DosTree tree;
  for (std::size_t letters : {251, 252, 253}) tree.Dir(std::string(letters, 'd'));
  HostDrives drives;
  std::string error;
  ASSERT_TRUE(drives.Configure(("C=" + tree.Root()).c_str(), error)) << error;
  ASSERT_TRUE(drives.StartAt(tree.Root(), error)) << error;
  for (std::size_t letters : {251, 252, 253}) {
    SCOPED_TRACE(letters);
    std::string dos = "C:\\" + std::string(letters, 'D');
    bool whole = letters + 3 <= 255;
    const HostListing* listing = drives.ListingOf(tree.Root());
    ASSERT_NE(listing, nullptr);
    int at = listing->FindHost(std::string(letters, 'd'));
    ASSERT_GE(at, 0);
    std::string alias = "C:\\" + std::string(listing->DosName(at).View());
    EXPECT_EQ(drives.ChangeDir(alias), whole ? kDosOk : kDosPathNotFound) << alias;
    ASSERT_EQ(drives.ChangeDir("C:\\"), kDosOk);
    bool tooLong = false;
    std::optional<std::string> path = drives.DosPathOf(tree.Path(std::string(letters, 'd')), &tooLong);
    EXPECT_EQ(path.has_value(), whole);
    EXPECT_EQ(tooLong, !whole);
    if (whole) {
      EXPECT_EQ(*path, dos);
      ASSERT_EQ(drives.ChangeDir(dos), kDosOk);
      ShellString current;
      ASSERT_EQ(drives.CurrentDirOfDrive('C', current), kDosOk);
      EXPECT_EQ(std::string(current.View()), std::string(letters, 'D'));
      ASSERT_EQ(drives.ChangeDir("C:\\"), kDosOk);
    }
  }
}
