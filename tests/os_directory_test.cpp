#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/os_directory.h"
#include "host/posix/directory_entries.h"
#include "support/dos_tree.h"

// The build reads directories with getdents64 on Linux, with readdir where
// TALMEX_PORTABLE_POSIX is set: either way the listing is readdir's.
namespace {

std::vector<std::string> ByReaddir(const std::string& path) {
  std::vector<std::string> names;
  DIR* dir = opendir(path.empty() ? "/" : path.c_str());
  if (!dir) return names;
  while (const dirent* e = readdir(dir)) {
    std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  return names;
}

// The names one after the other, each ended by a NUL and none empty, with
// their lengths as given.
std::vector<std::string> Split(const std::string& names, const std::vector<std::uint8_t>& lengths) {
  std::vector<std::string> split;
  EXPECT_TRUE(names.empty() || names.back() == '\0') << "the last name is not ended by a NUL";
  for (std::size_t at = 0; at < names.size(); at += split.back().size() + 1) {
    split.emplace_back(names.data() + at);
    EXPECT_FALSE(split.back().empty()) << "an empty name at " << at;
    if (split.back().empty()) break;
  }
  EXPECT_EQ(split.size(), lengths.size());
  for (std::size_t i = 0; i < split.size() && i < lengths.size(); i++) {
    EXPECT_EQ(lengths[i], std::min<std::size_t>(split[i].size(), 255)) << split[i];
  }
  return split;
}

TEST(OsDirectory, ReadsTheNamesAndOrderReaddirGives) {
  DosTree tree;
  tree.Dir("empty");
  // The longest names a length byte holds as they are, and as "as long
  // or longer".
  for (const std::string& name : std::vector<std::string>{"a", "B.QC", ".hidden", "...", "with space", "caf\xe9",
                                                          "sub/", std::string(254, 'l'), std::string(255, 'm')}) {
    std::string path = std::string("few/") + name;
    if (path.back() == '/') {
      tree.Dir(path);
    } else {
      tree.File(path, "");
    }
  }
  // Far more than one read of 64 KiB holds, with names that share long
  // beginnings.
  for (int i = 0; i < 4000; i++) {
    tree.File("many/map_file_with_a_long_shared_beginning_" + std::to_string(i) + ".qc", "");
  }
  for (const std::string& path : {tree.Path("empty"), tree.Path("few"), tree.Path("many"), std::string()}) {
    SCOPED_TRACE(path.empty() ? "/" : path);
    std::string names = "left from before";
    std::vector<std::uint8_t> lengths = {7};
    os::DirectoryStamp stamp, now;
    bool anyDirectory = false;
    ASSERT_TRUE(os::ReadDirectory(path, names, lengths, stamp, anyDirectory));
    EXPECT_EQ(Split(names, lengths), ByReaddir(path));
    // Only "L" skips what it says holds no directory: where there is one,
    // it must say so.
    if (path == tree.Path("few") || path.empty()) {
      EXPECT_TRUE(anyDirectory);
    }
    ASSERT_TRUE(os::StampOf(path, now));
    EXPECT_EQ(stamp, now);
  }
}

TEST(OsDirectory, FailsWhereNoWholeListingCanBeRead) {
  DosTree tree;
  tree.File("file.qc", "");
  std::string names;
  std::vector<std::uint8_t> lengths;
  os::DirectoryStamp stamp;
  bool anyDirectory;
  for (const char* path : {"missing", "file.qc", "missing/below", "file.qc/below"}) {
    EXPECT_FALSE(os::ReadDirectory(tree.Path(path), names, lengths, stamp, anyDirectory)) << path;
    EXPECT_FALSE(os::StampOf(tree.Path(path), stamp)) << path;
  }
  // Removed between its opening and the read of its entries.
  tree.Dir("gone");
  int fd = open(tree.Path("gone").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(rmdir(tree.Path("gone").c_str()), 0);
  EXPECT_FALSE(os::ReadEntries(fd, names, lengths, anyDirectory));
  EXPECT_EQ(fcntl(fd, F_GETFD), -1) << "the directory was left open";
}

}  // namespace
