// The shared DOS view over the Windows system calls: drive roots that are
// Windows drives or directories, names in the file's own spelling, tail
// words and PATH in Windows form, the machine's drives when none are mapped.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "dos/dos_names.h"
#include "host/host_dos.h"
#include "host/host_paths.h"
#include "host/host_drives.h"
#include "host/windows/wide.h"
#include "support/long_name_table.h"
#include "windows/test_dirs.h"

namespace fs = std::filesystem;

namespace {

class WindowsDrives : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = FreshTestDir("talmex drives ");
    for (const char* dir : {"Quake World/MyMod/Sub Dir", "Quake World/id1"}) fs::create_directories(root_ / dir);
    for (const char* file : {"Quake World/QUAKE.EXE", "Quake World/MyMod/Weapons.qc",
                             "Quake World/MyMod/extras_long_name.qc", "Quake World/MyMod/Sub Dir/deep.qc"}) {
      std::ofstream(root_ / file) << "";
    }
    saved_ = fs::current_path();
  }
  void TearDown() override {
    fs::current_path(saved_);
    RemoveTestDir(root_);
  }
  // The tree's directory as Windows spells it, "\" and all.
  std::string Native(const std::string& relative = "") const {
    std::wstring path = (relative.empty() ? root_ : root_ / fs::path(Wide(relative))).wstring();
    for (wchar_t& c : path) {
      if (c == L'/') c = L'\\';
    }
    return Narrow(path);
  }
  // Q: over the Quake directory, started in MYMOD.
  HostDrives& Start(const std::string& mapping) {
    std::string error;
    EXPECT_TRUE(drives_.Configure(mapping.c_str(), error)) << error;
    EXPECT_TRUE(drives_.StartAt(NarrowPath(fs::path(Native("Quake World/MyMod")).wstring()), error)) << error;
    return drives_;
  }

  fs::path root_, saved_;
  HostDrives drives_;
};

TEST_F(WindowsDrives, NamesResolveToTheFilesOwnSpelling) {
  HostDrives& drives = Start("Q=" + Native("Quake World"));
  EXPECT_EQ(drives.CurrentDrive(), 'Q');
  ShellString dir;
  EXPECT_EQ(drives.CurrentDirOfDrive('Q', dir), kDosOk);
  EXPECT_EQ(dir, "MYMOD");
  struct Case {
    const char* name;
    DosStatus status;
    std::string host;  // below the Quake directory, "/" between
  } cases[] = {
      {"WEAPONS.QC", kDosOk, "MyMod/Weapons.qc"},
      {"weapons.qc", kDosOk, "MyMod/Weapons.qc"},
      {"EXTRAS~1.QC", kDosOk, "MyMod/extras_long_name.qc"},
      {"EXTRAS_LONG_NAME.QC", kDosOk, "MyMod/extras_long_name.qc"},
      {"SUBDIR~1\\DEEP.QC", kDosOk, "MyMod/Sub Dir/deep.qc"},
      {"q:\\quake.exe", kDosOk, "QUAKE.EXE"},
      {"..\\ID1", kDosOk, "id1"},
      {"NEW.QC", kDosFileNotFound, "MyMod/NEW.QC"},
      {"NODIR\\NEW.QC", kDosPathNotFound, ""},
      {"..\\..\\QUAKE.EXE", kDosPathNotFound, ""},
      {"X:\\QUAKE.EXE", kDosInvalidDrive, ""},
  };
  std::string quake = NarrowPath(fs::path(Native("Quake World")).wstring());
  for (const Case& c : cases) {
    HostDrives::Resolved where = drives.Resolve(c.name);
    EXPECT_EQ(where.status, c.status) << c.name;
    if (!c.host.empty()) {
      EXPECT_EQ(where.hostPath, quake + "/" + c.host) << c.name;
    }
  }
}

// The names Windows can hold of the table the Linux host is held to: the
// same shown names, and the shown name and the alias each find the file.
TEST_F(WindowsDrives, LongNamesAreShownAsOnLinux) {
  fs::path dir = root_ / "Quake World" / "Names";
  fs::create_directories(dir);
  std::vector<LongNameCase> cases;
  for (const LongNameCase& c : LongNameTable()) {
    if (!c.windows) continue;
    cases.push_back(c);
    std::ofstream(dir / fs::path(Wide(c.host))) << "";
  }
  HostDrives& drives = Start("Q=" + Native("Quake World"));
  drives.SetUtf8Names(true);
  const HostListing* listing = drives.ListingOf(NarrowPath(dir.wstring()));
  ASSERT_NE(listing, nullptr);
  ASSERT_EQ(drives.ChangeDir("Q:\\NAMES"), kDosOk);
  for (const LongNameCase& c : cases) {
    int at = listing->FindHost(c.host);
    ASSERT_GE(at, 0) << c.host;
    std::string shown(listing->ShownName(at).View()), alias(listing->DosName(at).View());
    EXPECT_EQ(shown, c.shown.empty() ? alias : c.shown) << c.host;
    for (const std::string& typed : {shown, alias}) {
      FileEntry found;
      ASSERT_EQ(drives.FindFirst(typed, kAttrHidden | kAttrSystem, found), kDosOk) << typed;
      EXPECT_EQ(std::string(found.Name.View()), shown) << typed;
    }
  }
}

// What a program gets for the words of its tail: Windows paths.
TEST_F(WindowsDrives, TailWordsInWindowsSpelling) {
  HostDrives& drives = Start("Q=" + Native("Quake World"));
  struct Case {
    const char* word;
    std::optional<std::string> host;
  } cases[] = {
      {"-game", "-game"},
      {"weapons.qc", "Weapons.qc"},
      {"SUBDIR~1\\deep.qc", "Sub Dir\\deep.qc"},
      {"SUBDIR~1/", "Sub Dir\\"},
      {"\\MYMOD\\weapons.qc", Native("Quake World/MyMod/Weapons.qc")},
      {"..\\quake.exe", Native("Quake World/QUAKE.EXE")},
      {"q:new.qc", Native("Quake World/MyMod/new.qc")},
      {"\\nosuch\\x.qc", std::nullopt},
      {"..\\..\\x.qc", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(drives.HostWord(c.word), c.host) << c.word;
}

// A PATH element in any Windows form: "\" or "/", "..", any case, quoted.
TEST_F(WindowsDrives, PathInDosForm) {
  HostDrives& drives = Start("Q=" + Native("Quake World"));
  std::string list = Native("Quake World/MyMod") + ";\"" + Native("Quake World/id1") + "\";" + "C:\\windows;" +
                     Native("Quake World/MyMod/Sub Dir/../Sub Dir") + ";" + Native("Quake World/ID1");
  EXPECT_EQ(DosPathList(drives, list, ""), "Q:\\MYMOD;Q:\\ID1;Q:\\MYMOD\\SUBDIR~1;Q:\\ID1");
  EXPECT_EQ(drives.DosPathOf(NarrowPath(fs::path(Native("Quake World")).wstring())), std::optional<std::string>("Q:\\"));
}

// Unmapped, the letters are the machine's drives over their roots.
TEST_F(WindowsDrives, WithoutMappingTheMachinesDrives) {
  std::string error;
  ASSERT_TRUE(drives_.Configure(nullptr, error)) << error;
  ASSERT_TRUE(drives_.StartAt(NarrowPath(fs::path(Native("Quake World/MyMod")).wstring()), error)) << error;
  std::string native = Native("Quake World/MyMod");
  EXPECT_EQ(drives_.CurrentDrive(), native[0]);
  HostDrives::Resolved windows = drives_.Resolve("C:\\WINDOWS");
  EXPECT_EQ(windows.status, kDosOk);
  EXPECT_EQ(windows.hostPath, "C:/windows");
  EXPECT_EQ(drives_.HostWord("C:\\"), std::optional<std::string>("C:\\"));
  EXPECT_EQ(drives_.DosPathOf("C:/windows/system32"), std::optional<std::string>("C:\\WINDOWS\\SYSTEM32"));
  // ".." folded by the text, through a directory that is missing, and
  // never above the drive.
  EXPECT_EQ(drives_.DosPathOf("C:/windows/nosuch/../system32"), std::optional<std::string>("C:\\WINDOWS\\SYSTEM32"));
  EXPECT_EQ(drives_.DosPathOf("C:/../../windows"), std::optional<std::string>("C:\\WINDOWS"));
}

TEST_F(WindowsDrives, MappingsThatFail) {
  std::string error;
  EXPECT_FALSE(drives_.Configure(("Q=" + Native("nosuch")).c_str(), error));
  EXPECT_EQ(error, "TALMEX_DRIVES: no such directory in entry \"Q=" + Native("nosuch") + "\"");
  EXPECT_FALSE(drives_.Configure("Q", error));
  ASSERT_TRUE(drives_.Configure(("Q=" + Native("Quake World/id1")).c_str(), error));
  EXPECT_FALSE(drives_.StartAt(NarrowPath(fs::path(Native("Quake World/MyMod")).wstring()), error));
}

}  // namespace
