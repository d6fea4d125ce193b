#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dos/dos_aliases.h"
#include "host/host_directory.h"
#include "support/dos_tree.h"
#include "support/file_time.h"

namespace {

std::vector<std::string> HostNames(const HostListing& listing) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < listing.entries.size(); i++) names.emplace_back(listing.HostName(i));
  return names;
}

// Long enough for a fresh stamp to be trusted on a file system that stamps
// in nanoseconds.
void LetTheStampAge() { usleep(80'000); }

TEST(DirectoryCache, AKeptListingSeesEveryChangeMadeBehindItsBack) {
  DosTree tree;
  tree.File("W/a.qc", "");
  tree.File("W/B.QC", "");
  tree.Dir("W/sub");
  const std::string dir = tree.Path("W");
  auto at = [&](const char* name) { return tree.Path(std::string("W/") + name); };
  struct Case {
    const char* change;
    std::function<void()> make;
    std::vector<std::string> after;
  } cases[] = {
      {"a file added", [&] { tree.File("W/c.qc", ""); }, {"B.QC", "a.qc", "c.qc", "sub"}},
      {"a file removed", [&] { unlink(at("a.qc").c_str()); }, {"B.QC", "c.qc", "sub"}},
      {"a file renamed", [&] { rename(at("B.QC").c_str(), at("weapons.qc").c_str()); }, {"c.qc", "sub", "weapons.qc"}},
      {"a name's case changed", [&] { rename(at("c.qc").c_str(), at("C.QC").c_str()); },
       {"C.QC", "sub", "weapons.qc"}},
      {"a directory removed", [&] { rmdir(at("sub").c_str()); }, {"C.QC", "weapons.qc"}},
      {"the directory replaced",
       [&] {
         rename(dir.c_str(), tree.Path("W.old").c_str());
         tree.File("W/new.qc", "");
       },
       {"new.qc"}},
  };

  HostDirectoryCache cache;
  LetTheStampAge();
  ASSERT_NE(cache.Get(dir), nullptr);
  for (const Case& c : cases) {
    // The last change is fresh: its listing is read once more when aged,
    // and kept from then on. Else the case would show nothing.
    LetTheStampAge();
    cache.BeginCall();
    cache.Get(dir);
    std::uint64_t reads = cache.Reads();
    cache.BeginCall();
    cache.Get(dir);
    ASSERT_EQ(cache.Reads(), reads) << "before " << c.change;
    c.make();
    cache.BeginCall();
    const HostListing* listing = cache.Get(dir);
    ASSERT_NE(listing, nullptr) << c.change;
    EXPECT_EQ(HostNames(*listing), c.after) << c.change;
  }
  EXPECT_EQ(cache.Get(tree.Path("W/C.QC")), nullptr);  // a file is no directory
}

// A directory whose read fails is no listing, not an empty or partial one
// that would pass for the whole: getdents64 is made to fail with EIO.
TEST(DirectoryCache, AReadThatFailsGivesNoListing) {
#if defined(__x86_64__)
  DosTree tree;
  tree.File("W/a.qc", "");
  const std::string dir = tree.Path("W");
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_getdents64, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EIO),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) {
      _exit(77);
    }
    HostDirectoryCache cache;
    _exit(cache.Get(dir) == nullptr ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no seccomp filter here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "a failed read gave a listing";
#else
  GTEST_SKIP() << "the filter is written for x86-64";
#endif
}

TEST(DirectoryCache, OneServiceChecksADirectoryOnce) {
  DosTree tree;
  tree.File("W/a.qc", "");
  HostDirectoryCache cache;
  const HostListing* first = cache.Get(tree.Path("W"));
  tree.File("W/b.qc", "");
  // Still the same service: what it has seen of the directory holds.
  EXPECT_EQ(cache.Get(tree.Path("W")), first);
  EXPECT_EQ(first->entries.size(), 1u);
  cache.BeginCall();
  EXPECT_EQ(cache.Get(tree.Path("W"))->entries.size(), 2u);
}

TEST(DirectoryCache, AStampIsTrustedOnceNoChangeCanShareIt) {
  constexpr std::int64_t ms = 1'000'000, s = 1000 * ms;
  struct Case {
    std::int64_t clock, stamp;
    bool settled;
  } cases[] = {
      {100 * s + 40 * ms, 100 * s + 7, false},  // within the window of a coarse clock tick
      {100 * s + 60 * ms, 100 * s + 7, true},
      {100 * s + 999 * ms, 100 * s, false},     // whole seconds: FAT or a seconds-only file system
      {101 * s + 500 * ms, 100 * s, false},
      {102 * s, 100 * s, true},
      {100 * s, 100 * s + 7, false},            // a stamp ahead of the clock
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ListingSettled(c.clock, c.stamp), c.settled) << c.clock << " " << c.stamp;
  }
}

// A file system that stamps whole seconds, as FAT and ext2 with small
// inodes do, on a loop device over an image in the tree: its directory MNT.
// Needs mkfs.ext2 and the right to mount.
class SecondsFileSystem {
 public:
  explicit SecondsFileSystem(const DosTree& tree) : dir_(tree.Path("mnt")) {
    const std::string image = tree.Path("seconds.img");
    tree.Dir("mnt");
    std::string make = "truncate -s 8M '" + image + "' && mkfs.ext2 -q -F -I 128 '" + image + "' >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0) {
      why_ = "cannot make an ext2 image (mkfs.ext2)";
    } else if (std::system(("mount -o loop '" + image + "' '" + dir_ + "' 2>/dev/null").c_str()) != 0) {
      why_ = "cannot mount a loop device here";
    } else {
      mounted_ = true;
    }
  }
  ~SecondsFileSystem() {
    if (mounted_) umount2(dir_.c_str(), MNT_DETACH);
  }
  bool Mounted() const { return mounted_; }
  const std::string& Why() const { return why_; }

 private:
  std::string dir_, why_;
  bool mounted_ = false;
};

// 100 ms into a second, so that what follows falls in it.
void WaitForTheStartOfASecond() {
  timespec now;
  do {
    usleep(5'000);
    clock_gettime(CLOCK_REALTIME, &now);
  } while (now.tv_nsec < 100'000'000 || now.tv_nsec > 150'000'000);
}

// A change later in the same second keeps the directory's stamp.
TEST(DirectoryCache, AChangeWithinTheSameSecondShowsWhereStampsKeepSeconds) {
  DosTree tree;
  SecondsFileSystem seconds(tree);
  if (!seconds.Mounted()) GTEST_SKIP() << seconds.Why();
  const std::string dir = tree.Path("mnt");
  WaitForTheStartOfASecond();
  tree.File("mnt/a.qc", "");
  usleep(80'000);  // older than a stamp in nanoseconds would need
  HostDirectoryCache cache;
  ASSERT_EQ(HostNames(*cache.Get(dir)), (std::vector<std::string>{"a.qc", "lost+found"}));
  tree.File("mnt/b.qc", "");
  struct stat info;
  ASSERT_EQ(stat(dir.c_str(), &info), 0);
  ASSERT_EQ(info.st_mtim.tv_nsec, 0) << "the file system keeps finer stamps";
  cache.BeginCall();
  EXPECT_EQ(HostNames(*cache.Get(dir)), (std::vector<std::string>{"a.qc", "b.qc", "lost+found"}));
}

// Changes whose directory then gets an old modification time back, as an
// unpacker or a copy that keeps times gives it: b.qc, then c.qc. True when
// both left the directory the same change time.
bool ExpectChangesSetBackToShow(const DosTree& tree, const std::string& relative) {
  const std::string dir = tree.Path(relative);
  const std::time_t old = UtcSeconds({2001, 2, 3, 4, 5, 6});
  EXPECT_TRUE(SetFileTimes(dir, old));
  LetTheStampAge();
  HostDirectoryCache cache;
  EXPECT_NE(cache.Get(dir), nullptr);
  struct stat after[2] = {};
  int i = 0;
  for (const char* added : {"b.qc", "c.qc"}) {
    tree.File(relative + "/" + added, "");
    EXPECT_TRUE(SetFileTimes(dir, old));
    stat(dir.c_str(), &after[i++]);
    cache.BeginCall();
    std::vector<std::string> names = HostNames(*cache.Get(dir));
    EXPECT_NE(std::find(names.begin(), names.end(), added), names.end()) << added << " missed";
  }
  return after[0].st_ctim.tv_sec == after[1].st_ctim.tv_sec && after[0].st_ctim.tv_nsec == after[1].st_ctim.tv_nsec;
}

TEST(DirectoryCache, AChangeWhoseModificationTimeIsSetBackShows) {
  DosTree tree;
  tree.File("W/a.qc", "");
  ExpectChangesSetBackToShow(tree, "W");
}

// The same where the change time, the only stamp left to tell, stays the
// same second: the second change within the first one's tick.
TEST(DirectoryCache, AChangeWhoseModificationTimeIsSetBackShowsWhereStampsKeepSeconds) {
  DosTree tree;
  SecondsFileSystem seconds(tree);
  if (!seconds.Mounted()) GTEST_SKIP() << seconds.Why();
  // A loaded machine may let the two changes fall in different seconds:
  // then once more, in a fresh directory.
  bool sameSecond = false;
  for (int attempt = 0; attempt < 5 && !sameSecond; attempt++) {
    const std::string dir = "mnt/" + std::to_string(attempt);
    WaitForTheStartOfASecond();
    tree.File(dir + "/a.qc", "");
    sameSecond = ExpectChangesSetBackToShow(tree, dir);
  }
  EXPECT_TRUE(sameSecond) << "the two changes never fell in the same second";
}

TEST(DirectoryCache, StaysBoundedAndKeepsWhatTheCurrentServiceUses) {
  DosTree tree;
  tree.File("KEEP/x.qc", "");
  for (int i = 0; i < 1100; i++) tree.Dir("D/" + std::to_string(i));
  LetTheStampAge();
  HostDirectoryCache cache;
  const HostListing* kept = cache.Get(tree.Path("KEEP"));
  for (int i = 0; i < 1100; i++) {
    cache.BeginCall();
    if (i == 1050) kept = cache.Get(tree.Path("KEEP"));
    ASSERT_NE(cache.Get(tree.Path("D/" + std::to_string(i))), nullptr);
  }
  // Used in this service, so not given up to make room.
  EXPECT_EQ(HostNames(*kept), std::vector<std::string>{"x.qc"});
  EXPECT_LE(cache.Listings(), 1024u);
  std::uint64_t reads = cache.Reads();
  cache.BeginCall();
  EXPECT_EQ(HostNames(*cache.Get(tree.Path("KEEP"))), std::vector<std::string>{"x.qc"});
  EXPECT_EQ(cache.Reads(), reads);
  cache.BeginCall();
  ASSERT_NE(cache.Get(tree.Path("D/0")), nullptr);  // given up earlier, read again
  EXPECT_EQ(cache.Reads(), reads + 1);
}

}  // namespace

namespace {

// Names that the sort splits by bits of their bytes and eight bytes at a
// time, more than four thousand as large directories hold: long shared
// beginnings, names that end inside a key or exactly at its end, bytes
// past 0x7F, ties broken only past the first sixteen bytes, and past the
// first forty.
TEST(DirectoryCache, AListingOfThousandsOfNamesIsInHostByteOrder) {
  DosTree tree;
  std::vector<std::string> names;
  const char* stems[] = {"", "a", "map_file_", "map_file_0000_", "qc_source_file_", "\xc3\xa9t\xc3\xa9_", "Z", "zz",
                         "a_shared_beginning_of_forty_bytes_here_", "a_shared_beginning_of_forty_bytes_here_and_more_"};
  for (const char* stem : stems) {
    for (int i = 0; i < 520; i++) {
      std::string name = std::string(stem) + std::to_string(i * 7919 % 1000);
      if (i % 3 == 0) name += ".qc";
      if (i % 5 == 0) name = std::string(stem) + "x";  // equal to the stem but a byte
      names.push_back(name);
    }
  }
  names.push_back("12345678");
  names.push_back("1234567");
  names.push_back("123456789");
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  for (const std::string& name : names) tree.File(name, "");
  HostDirectoryCache cache;
  const HostListing* listing = cache.Get(tree.Root());
  ASSERT_NE(listing, nullptr);
  EXPECT_EQ(HostNames(*listing), names);
}

// Every DOS name of a listing is valid, given once and finds its own
// entry, whatever else lies beside it; a plain form that two names share
// names neither; and after siblings are added, removed and renamed on
// disk, no DOS name read before names another entry.
TEST(DirectoryCache, TheDosNamesOfAListingFindTheirEntriesAndNeverMove) {
  DosTree tree;
  for (int i = 0; i < 300; i++) {
    tree.File("map_file_" + std::to_string(i) + ".bsp", "");
    tree.File("demo" + std::to_string(i * 37) + ".dem", "");
    tree.File("SND" + std::to_string(i) + ".WAV", "");
  }
  for (const char* name : {"defs.qc", "DEFS.QC", "Map_File_1.bsp", ".hidden", "x.tar.gz", "\xc3\xa9t\xc3\xa9.qc",
                           "extras_long_name.qc", "MAP_FI~1.BSP", "demo~2.dem", "progs.src"}) {
    tree.File(name, "");
  }
  HostDirectoryCache cache;
  const HostListing* listing = cache.Get(tree.Root());
  ASSERT_NE(listing, nullptr);
  std::vector<std::string> names = HostNames(*listing);
  std::vector<std::pair<std::string, std::string>> before;  // host name, DOS name
  std::set<std::string> given;
  for (std::size_t i = 0; i < names.size(); i++) {
    SCOPED_TRACE(names[i]);
    std::string dos(listing->DosName(i).View());
    EXPECT_TRUE(IsValidDosName(dos)) << dos;
    EXPECT_TRUE(given.insert(dos).second) << dos << " given twice";
    std::string typed = dos;
    for (char& c : typed) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(listing->Find(typed), static_cast<int>(i));
    before.emplace_back(names[i], dos);
  }
  auto at = [&](const char* name) {
    auto found = std::find(names.begin(), names.end(), name);
    return found == names.end() ? -2 : static_cast<int>(found - names.begin());
  };
  struct Case {
    const char* typed;
    int found;
  } cases[] = {
      {"PROGS.SRC", at("progs.src")},
      {"EXTRAS~1.QC", at("extras_long_name.qc")},
      {"Extras_Long_Name.QC", at("extras_long_name.qc")},  // the only one so without case
      {"Extras_Long_Name", -1},                            // its beginning
      {"DEFS.QC", -1},                                     // twins: neither is sure
      {"defs.qc", at("defs.qc")},  // one twin's own spelling in small letters, as a source list has it
      {"MAP_FI~1.BSP", -1},    // shared by all map_file_*.bsp and the file of that name
      {"Map_File_1.bsp", at("Map_File_1.bsp")},  // a host name as it is
      {"MAP_FILE_1.BSP", -1},  // two are so without case
      {"no_such_long_name.bsp", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(listing->Find(c.typed), c.found) << c.typed;

  tree.File("extras_backup.qc", "");
  tree.File("aaa_before.qc", "");
  ASSERT_EQ(unlink(tree.Path("demo37.dem").c_str()), 0);
  ASSERT_EQ(rename(tree.Path("SND5.WAV").c_str(), tree.Path("snd5_renamed.wav").c_str()), 0);
  ASSERT_EQ(rename(tree.Path("defs.qc").c_str(), tree.Path("other.qc").c_str()), 0);
  LetTheStampAge();
  cache.BeginCall();
  listing = cache.Get(tree.Root());
  ASSERT_NE(listing, nullptr);
  std::vector<std::string> now = HostNames(*listing);
  for (const auto& [host, dos] : before) {
    int found = listing->Find(dos);
    if (found >= 0) {
      EXPECT_EQ(now[found], host) << dos << " moved from " << host;
    }
  }
  auto nowAt = [&](const char* name) { return static_cast<int>(std::find(now.begin(), now.end(), name) - now.begin()); };
  // The names given before still find their entries in this run, also
  // where the new listing gives them other names...
  for (const auto& [host, dos] : before) {
    if (nowAt(host.c_str()) < static_cast<int>(now.size())) {
      EXPECT_EQ(listing->Find(dos), nowAt(host.c_str())) << dos;
    }
  }
  EXPECT_EQ(listing->Find("EXTRAS~1.QC"), nowAt("extras_long_name.qc"));
  EXPECT_NE(listing->DosName(nowAt("extras_long_name.qc")).View(), "EXTRAS~1.QC");
  EXPECT_EQ(listing->Find("DEFS.QC"), nowAt("DEFS.QC"));  // the twin gone, it is alone again
  EXPECT_EQ(listing->Find("extras_long_name.qc"), nowAt("extras_long_name.qc"));
  // ... and once more changed, still.
  tree.File("extras_aaa.qc", "");
  LetTheStampAge();
  cache.BeginCall();
  listing = cache.Get(tree.Root());
  ASSERT_NE(listing, nullptr);
  now = HostNames(*listing);
  EXPECT_EQ(listing->Find("EXTRAS~1.QC"), nowAt("extras_long_name.qc"));
  // A name the entry gave up before the run began names nothing.
  HostDirectoryCache nextRun;
  const HostListing* next = nextRun.Get(tree.Root());
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->Find("EXTRAS~1.QC"), -1);
  // Gone, its given name names nothing either.
  ASSERT_EQ(unlink(tree.Path("extras_long_name.qc").c_str()), 0);
  LetTheStampAge();
  cache.BeginCall();
  listing = cache.Get(tree.Root());
  ASSERT_NE(listing, nullptr);
  EXPECT_EQ(listing->Find("EXTRAS~1.QC"), -1);
}

// The tables of a listing keep room to spare, so that a lookup of a name
// they do not hold ends, also where a directory's count of names is a
// power of two. Looked up in a child with a time limit: a full table
// would be probed for ever.
TEST(DirectoryCache, ALookupOfAMissingNameEndsInADirectoryOfAnySize) {
  for (int count : {16, 32, 64, 1024}) {
    SCOPED_TRACE(count);
    DosTree tree;
    for (int i = 0; i < count; i++) tree.File("F" + std::to_string(i) + ".QC", "");
    EXPECT_EXIT(
        {
          alarm(5);
          HostDirectoryCache cache;
          const HostListing* listing = cache.Get(tree.Root());
          bool found = listing && listing->entries.size() == static_cast<std::size_t>(count) &&
                       listing->Find("f1.qc") >= 0 && listing->Find("MISSING.QC") == -1 &&
                       listing->Find("AB12CD~2.QC") == -1;
          std::_Exit(found ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
  }
}

// The directories made current (the patch, the Quake directory) are kept
// however many others a run walks through after them: never read again
// while unchanged.
TEST(DirectoryCache, KeptListingsAreNeverGivenUpToMakeRoom) {
  DosTree tree;
  tree.File("PATCH/x.qc", "");
  for (int i = 0; i < 2100; i++) tree.Dir("D/" + std::to_string(i));
  LetTheStampAge();
  HostDirectoryCache cache;
  cache.Keep(tree.Path("PATCH"));
  ASSERT_NE(cache.Get(tree.Path("PATCH")), nullptr);
  for (int i = 0; i < 2100; i++) {
    cache.BeginCall();
    ASSERT_NE(cache.Get(tree.Path("D/" + std::to_string(i))), nullptr);
  }
  EXPECT_LE(cache.Listings(), 1024u);
  std::uint64_t reads = cache.Reads();
  cache.BeginCall();
  const HostListing* kept = cache.Get(tree.Path("PATCH"));
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(HostNames(*kept), std::vector<std::string>{"x.qc"});
  EXPECT_EQ(cache.Reads(), reads);
}

}  // namespace
