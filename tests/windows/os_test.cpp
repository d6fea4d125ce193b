// The Windows system calls of the host layer on a real directory tree under
// the temporary directory: names across the UTF-16 boundary, attributes,
// binary I/O, error numbers as Windows gives them, and starting programs.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/os_directory.h"
#include "host/os_files.h"
#include "host/os_process.h"
#include "host/windows/errors.h"
#include "host/windows/wide.h"
#include "windows/test_dirs.h"

namespace fs = std::filesystem;

namespace {

// Runs the os:: calls and the path conversions against real Windows files, directories,
// environment variables and child processes, and compares what comes back with expected values. A
// fixture test gets an empty directory in SetUp and gives it up in TearDown; in between, Shared
// turns a relative name into the UTF-8 path that the os:: calls take. File and Read use the C++
// library instead, so bytes written or read by the os:: calls are checked by a second route. The
// environment and the working directory belong to the whole process, so tests that change them
// restore them at their end.
class WindowsOs : public ::testing::Test {
 protected:
  // The directory's name holds the process id and the test's name, so test programs running side
  // by side do not share one.
  void SetUp() override { root_ = FreshTestDir("talmex-os-"); }
  // Attributes are reset before the removal, which matters for LOCKED.QC: Windows does not delete
  // a read-only file.
  void TearDown() override { RemoveTestDir(root_); }
  // The shared form of a path below the root: UTF-8, "/".
  std::string Shared(const std::string& relative = "") const {
    std::string path = NarrowPath(root_.wstring());
    // With no relative name the root comes back without a trailing "/", the form in which
    // ReadDirectory and StampOf are given it.
    return relative.empty() ? path : path + "/" + relative;
  }
  // Creates missing parent directories first, so "my dir/RUN.BAT" needs no separate step. The
  // stream closes on return, so no handle of ours stands in the way of the call under test.
  void File(const std::string& relative, const std::string& bytes) const {
    fs::create_directories(fs::u8path(Shared(relative)).parent_path());
    // u8path is needed because a plain narrow string would be read in the ANSI code page and spoil
    // names such as caf\xC3\xA9.qc. Binary mode keeps "\n" from becoming "\r\n".
    std::ofstream out(fs::u8path(Shared(relative)), std::ios::binary);
    out << bytes;
  }
  // A file that cannot be opened reads as "", the same as an empty one; a test that must tell them
  // apart has to check for existence itself.
  std::string Read(const std::string& relative) const {
    std::ifstream in(fs::u8path(Shared(relative)), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  fs::path root_;
};

// A bare "C:" must widen to "C:\", since Windows takes "C:" alone as the current directory of that
// drive. The way back drops the backslash again.
TEST(WindowsPaths, SpellingsAcrossTheBoundary) {
  struct Case {
    std::string shared;
    std::wstring wide;
    std::string native;
  } cases[] = {
      {"C:", L"C:\\", "C:\\"},
      {"C:/Games/Quake", L"C:\\Games\\Quake", "C:\\Games\\Quake"},
      {"Z:/tmp/caf\xC3\xA9.qc", L"Z:\\tmp\\caf\u00E9.qc", "Z:\\tmp\\caf\xC3\xA9.qc"},
      {"//server/share/x", L"\\\\server\\share\\x", "\\\\server\\share\\x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WidePath(c.shared), c.wide) << c.shared;
    EXPECT_EQ(os::NativePath(c.shared), c.native) << c.shared;
    EXPECT_EQ(NarrowPath(c.wide), c.shared) << c.shared;
  }
  // What GetFinalPathNameByHandleW and GetFullPathNameW hand back.
  EXPECT_EQ(NarrowPath(L"\\\\?\\C:\\Games\\"), "C:/Games");
  EXPECT_EQ(NarrowPath(L"\\\\?\\UNC\\server\\share"), "//server/share");
  // The drive root already ends in a backslash, so the pattern adds just "*"; "C:/Games" needs the
  // separator as well.
  EXPECT_EQ(WideEntriesOf("C:"), L"C:\\*");
  EXPECT_EQ(WideEntriesOf("C:/Games"), L"C:\\Games\\*");
  EXPECT_EQ(os::PathListSeparator(), ';');
}

TEST_F(WindowsOs, AttributesComeFromTheFileSystem) {
  struct Case {
    const char* name;
    DWORD attributes;
    bool hidden, readOnly, system;
  } cases[] = {
      {"PLAIN.QC", FILE_ATTRIBUTE_NORMAL, false, false, false},
      {"HIDDEN.QC", FILE_ATTRIBUTE_HIDDEN, true, false, false},
      {"LOCKED.QC", FILE_ATTRIBUTE_READONLY, false, true, false},
      {"SYS.QC", FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_HIDDEN, true, false, true},
  };
  for (const Case& c : cases) {
    File(c.name, "12345");
    // The attributes are set after the file is written, as a read-only file could not be opened
    // for writing.
    ASSERT_TRUE(SetFileAttributesW(WidePath(Shared(c.name)).c_str(), c.attributes));
    os::EntryInfo info;
    ASSERT_TRUE(os::StatEntry(Shared(c.name), c.name, info)) << c.name;
    EXPECT_EQ(info.kind, os::EntryKind::kFile) << c.name;
    EXPECT_EQ(info.size, 5u) << c.name;
    EXPECT_EQ(info.hidden, c.hidden) << c.name;
    EXPECT_EQ(info.readOnly, c.readOnly) << c.name;
    EXPECT_EQ(info.system, c.system) << c.name;
  }
  fs::create_directory(root_ / "SUB");
  os::EntryInfo dir;
  ASSERT_TRUE(os::StatEntry(Shared("SUB"), "SUB", dir));
  EXPECT_EQ(dir.kind, os::EntryKind::kDirectory);
  EXPECT_EQ(dir.size, 0u);
  os::EntryInfo none;
  EXPECT_FALSE(os::StatEntry(Shared("MISSING.QC"), "MISSING.QC", none));
}

TEST_F(WindowsOs, TheStampIsLocalTime) {
  File("PROGS.DAT", "x");
  // The third field is the day of the week, which the conversion ignores. A leap day late in the
  // evening shows a shift of zone in the date too, and the odd second would be lost in a DOS time
  // stamp, which counts in steps of two.
  SYSTEMTIME local{2024, 2, 0, 29, 23, 58, 31, 0}, utc;
  FILETIME stamp;
  // SetFileTime takes UTC, so the local time is converted with the machine's current zone
  // (nullptr). StatEntry has to undo this for the fields below to match in whatever zone the test
  // runs.
  ASSERT_TRUE(TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc));
  ASSERT_TRUE(SystemTimeToFileTime(&utc, &stamp));
  HANDLE file = CreateFileW(WidePath(Shared("PROGS.DAT")).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0,
                            nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(SetFileTime(file, nullptr, nullptr, &stamp));
  CloseHandle(file);
  os::EntryInfo info;
  ASSERT_TRUE(os::StatEntry(Shared("PROGS.DAT"), "PROGS.DAT", info));
  EXPECT_EQ(info.modified.year, 2024);
  EXPECT_EQ(info.modified.month, 2);
  EXPECT_EQ(info.modified.day, 29);
  EXPECT_EQ(info.modified.hour, 23);
  EXPECT_EQ(info.modified.minute, 58);
  EXPECT_EQ(info.modified.second, 31);
}

// The shell's own rules see every byte: no CR taken out, no stop at 0x1A.
TEST_F(WindowsOs, FilesAreBinary) {
  // The literal has 10 characters, so a length of 11 takes in its closing NUL as well. With one
  // more NUL and "end" that makes 15 bytes, the 0x1A at offset 4 and "end" at 12.
  const std::string bytes = std::string("A\r\nB\x1a\r\nC\n\r", 11) + std::string(1, '\0') + "end";
  os::FileHandle file;
  os::EntryInfo info;
  ASSERT_EQ(os::OpenFile(Shared("NEW.QC"), os::Access::kWrite, true, file, info), kDosOk);
  EXPECT_EQ(info.kind, os::EntryKind::kFile);
  EXPECT_EQ(os::Write(file, bytes), kDosOk);
  EXPECT_EQ(os::Close(file), kDosOk);
  EXPECT_EQ(Read("NEW.QC"), bytes);

  ASSERT_EQ(os::OpenFile(Shared("NEW.QC"), os::Access::kRead, false, file, info), kDosOk);
  EXPECT_EQ(info.size, bytes.size());
  std::string back;
  char buffer[4];
  // The end of the file is a successful read of 0 bytes, not an error. The buffer of 4 is smaller
  // than the 15 bytes, so the loop must join several reads, the last one short.
  for (std::size_t got; os::Read(file, buffer, sizeof buffer, got) == kDosOk && got > 0;) back.append(buffer, got);
  EXPECT_EQ(back, bytes);
  EXPECT_EQ(os::Close(file), kDosOk);

  // At places, as an append puts a file back whole.
  ASSERT_EQ(os::OpenFile(Shared("NEW.QC"), os::Access::kReadWrite, false, file, info), kDosOk);
  std::size_t got;
  ASSERT_EQ(os::ReadAt(file, buffer, 3, 4, got), kDosOk);
  EXPECT_EQ(std::string(buffer, got), "\x1a\r\n");
  // Offset 13 of 15 leaves 2 bytes for a request of 4: a short read at the end succeeds and says
  // how much it got.
  ASSERT_EQ(os::ReadAt(file, buffer, 4, bytes.size() - 2, got), kDosOk);
  EXPECT_EQ(std::string(buffer, got), "nd");
  // Overwrites offsets 4 to 7, and the cut to 8 then drops the old tail: "A\r\nB" and "xy\r\n"
  // remain.
  EXPECT_EQ(os::WriteAt(file, "xy\r\n", 4), kDosOk);
  EXPECT_EQ(os::Truncate(file, 8), kDosOk);
  std::uint64_t size;
  EXPECT_EQ(os::SizeOf(file, size), kDosOk);
  EXPECT_EQ(size, 8u);
  EXPECT_EQ(os::Sync(file), kDosOk);
  EXPECT_EQ(os::Close(file), kDosOk);
  EXPECT_EQ(Read("NEW.QC"), "A\r\nBxy\r\n");

  // Creating an existing file empties it.
  ASSERT_EQ(os::OpenFile(Shared("NEW.QC"), os::Access::kWrite, true, file, info), kDosOk);
  EXPECT_EQ(info.size, 0u);
  EXPECT_EQ(os::Close(file), kDosOk);
  EXPECT_EQ(Read("NEW.QC"), "");
}

// The numbers the shell reports come from what Windows says of real calls.
TEST_F(WindowsOs, ErrorsOfRealCallsAreTheDosOnes) {
  File("HELD.QC", "x");
  fs::create_directory(root_ / "DIR");
  // Share mode 0 makes Windows refuse other opens for reading with a sharing violation, which must
  // be reported as access denied. The handle has to stay open until the loop is done.
  HANDLE held = CreateFileW(WidePath(Shared("HELD.QC")).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  struct Case {
    std::string path;
    os::Access access;
    bool create;
    DosStatus expected;
  } cases[] = {
      {Shared("MISSING.QC"), os::Access::kRead, false, kDosFileNotFound},
      {Shared("NODIR/X.QC"), os::Access::kRead, false, kDosPathNotFound},
      {Shared("NODIR/X.QC"), os::Access::kWrite, true, kDosPathNotFound},
      {Shared("DIR"), os::Access::kRead, false, kDosAccessDenied},
      {Shared("HELD.QC"), os::Access::kRead, false, kDosAccessDenied},
  };
  for (const Case& c : cases) {
    os::FileHandle file = os::kNoFile;
    os::EntryInfo info;
    EXPECT_EQ(os::OpenFile(c.path, c.access, c.create, file, info), c.expected) << c.path;
    // Reached if an open succeeds against expectation; a handle left open could keep TearDown from
    // removing the directory.
    if (file != os::kNoFile) os::Close(file);
  }
  CloseHandle(held);

  // A device under a file's name opens as what it is, for the caller to refuse.
  os::FileHandle device;
  os::EntryInfo info;
  ASSERT_EQ(os::OpenFile(Shared("NUL"), os::Access::kRead, false, device, info), kDosOk);
  EXPECT_EQ(info.kind, os::EntryKind::kOther);
  os::Close(device);

  // These errors are hard to bring about on a real disk, so the codes go straight to the
  // translation. Both codes for a full disk share one DOS number.
  EXPECT_EQ(DosErrorOf(ERROR_DISK_FULL), kDosDiskWriteError);
  EXPECT_EQ(DosErrorOf(ERROR_HANDLE_DISK_FULL), kDosDiskWriteError);
  EXPECT_EQ(DosErrorOf(ERROR_GEN_FAILURE), kDosGeneralFailure);
}

TEST_F(WindowsOs, ListingsKeepEveryNameInUtf8) {
  std::vector<std::string> names = {"DEFS.QC", "caf\xC3\xA9.qc", "with blank.qc", "\xE6\x97\xA5\xE6\x9C\xAC.qc", "SUB"};
  for (const std::string& name : names) {
    if (name == "SUB") {
      fs::create_directory(fs::u8path(Shared(name)));
    } else {
      File(name, "");
    }
  }
  std::string text;
  std::vector<std::uint8_t> lengths;
  os::DirectoryStamp stamp;
  bool anyDirectory = false;
  ASSERT_TRUE(os::ReadDirectory(Shared(), text, lengths, stamp, anyDirectory));
  EXPECT_TRUE(anyDirectory);  // SUB
  // Each name is followed by a NUL.
  ASSERT_EQ(text.back(), '\0');
  std::vector<std::string> listed;
  // Steps from name to name by its length plus the NUL: "SUB" at 0 puts the next name at 4. The
  // body runs before the step, so listed.back() exists by then.
  for (std::size_t at = 0; at < text.size(); at += listed.back().size() + 1) {
    listed.emplace_back(text.data() + at);
    ASSERT_FALSE(listed.back().empty());
  }
  ASSERT_EQ(listed.size(), lengths.size());
  // Lengths count UTF-8 bytes, not characters: caf\xC3\xA9.qc has 7 characters but a length of 8.
  for (std::size_t i = 0; i < listed.size(); i++) EXPECT_EQ(lengths[i], listed[i].size()) << listed[i];
  // The order of a listing is the file system's, so both sides are sorted. Equality also proves
  // that "." and ".." are left out.
  std::sort(listed.begin(), listed.end());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(listed, names);

  // Each name opens again as listed.
  for (const std::string& name : names) {
    os::EntryInfo info;
    EXPECT_TRUE(os::StatEntry(Shared(name), name, info)) << name;
  }

  // The variables still hold the root's listing here, so the call must clear them: an empty
  // directory is a success with nothing in it.
  ASSERT_TRUE(os::ReadDirectory(Shared("SUB"), text, lengths, stamp, anyDirectory));
  EXPECT_TRUE(lengths.empty());
  EXPECT_TRUE(text.empty());
  EXPECT_FALSE(anyDirectory);
  EXPECT_FALSE(os::ReadDirectory(Shared("DEFS.QC"), text, lengths, stamp, anyDirectory));
  EXPECT_FALSE(os::ReadDirectory(Shared("MISSING"), text, lengths, stamp, anyDirectory));
}

// A kept listing is read again once the directory's stamp moves.
TEST_F(WindowsOs, TheStampMovesWithTheEntries) {
  os::DirectoryStamp before, after, again;
  ASSERT_TRUE(os::StampOf(Shared(), before));
  ASSERT_TRUE(os::StampOf(Shared(), again));
  EXPECT_EQ(before, again);
  std::int64_t clock = os::ClockNs();
  // The bound is in nanoseconds since 1970. A raw Windows file time, in 100 ns units since 1601,
  // would be about 1.3e17 and fail it.
  EXPECT_GT(clock, 1'600'000'000LL * 1'000'000'000LL);  // after 2020
  // Longer than the usual 16 ms tick of the Windows clock, so that the new entry gets a later time
  // than the directory had.
  Sleep(20);
  File("NEW.QC", "");
  ASSERT_TRUE(os::StampOf(Shared(), after));
  EXPECT_NE(before, after);
  EXPECT_GE(after.modifiedNs, before.modifiedNs);
  fs::create_directory(root_ / "OTHER");
  os::DirectoryStamp other;
  ASSERT_TRUE(os::StampOf(Shared("OTHER"), other));
  EXPECT_NE(other.inode, after.inode);
  EXPECT_FALSE(os::StampOf(Shared("NEW.QC"), other));
}

TEST_F(WindowsOs, RealDirectoriesAreCanonical) {
  fs::create_directories(root_ / "Quake" / "MixedCase");
  File("Quake/FILE.QC", "");
  std::optional<std::string> real = os::RealDirectory(Shared("Quake/MixedCase/../MixedCase/"));
  ASSERT_TRUE(real);
  EXPECT_EQ(*real, Shared("Quake/MixedCase"));
  real = os::RealDirectory(Shared("QUAKE/mixedcase"));
  ASSERT_TRUE(real);
  EXPECT_EQ(*real, Shared("Quake/MixedCase")) << "the case as stored";
  EXPECT_FALSE(os::RealDirectory(Shared("Quake/FILE.QC")));
  EXPECT_FALSE(os::RealDirectory(Shared("Quake/MISSING")));

  // Kept for the last line of the test: Windows does not remove a directory that is a process's
  // working directory, so TearDown would fail to clear the tree.
  std::string before = os::WorkingDirectory().value();
  ASSERT_EQ(os::ChangeWorkingDirectory(Shared("Quake")), kDosOk);
  EXPECT_EQ(os::WorkingDirectory(), std::optional<std::string>(Shared("Quake")));
  EXPECT_EQ(os::AbsolutePath("MixedCase"), Shared("Quake/MixedCase"));
  // Resolved against Quake: ".." leads to the root, "Quake" back down, and "." changes nothing.
  EXPECT_EQ(os::AbsolutePath("..\\Quake\\.\\MixedCase"), Shared("Quake/MixedCase"));
  EXPECT_EQ(os::ChangeWorkingDirectory(Shared("Quake/MISSING")), kDosFileNotFound);
  ASSERT_EQ(os::ChangeWorkingDirectory(before), kDosOk);
}

TEST(WindowsEnvironment, NamesHaveNoCase) {
  SetEnvironmentVariableW(L"Talmex_Probe", L"Q:\\caf\u00E9");
  SetEnvironmentVariableW(L"TALMEX_EMPTY", L"");
  EXPECT_EQ(os::Environment("TALMEX_PROBE"), std::optional<std::string>("Q:\\caf\xC3\xA9"));
  EXPECT_EQ(os::Environment("talmex_probe"), std::optional<std::string>("Q:\\caf\xC3\xA9"));
  // A variable set to nothing is not the same as one not set: the first gives "", the second
  // nullopt.
  EXPECT_EQ(os::Environment("TALMEX_EMPTY"), std::optional<std::string>(""));
  EXPECT_EQ(os::Environment("TALMEX_NOT_SET"), std::nullopt);
  SetEnvironmentVariableW(L"Talmex_Probe", nullptr);
  SetEnvironmentVariableW(L"TALMEX_EMPTY", nullptr);
}

TEST_F(WindowsOs, ProgramsGetOneArgumentAWord) {
  fs::path fake = BuildDir() / "test-programs" / "fake_tool.exe";
  fs::create_directories(root_ / "my tools");
  // The blank in "my tools" puts the program's own path to the test as well as its arguments.
  fs::copy_file(fake, root_ / "my tools" / "EDIT.COM");
  std::string log = Shared("log");
  // The started program inherits these: it writes its record to FAKE_LOG and ends with
  // FAKE_STATUS.
  SetEnvironmentVariableW(L"FAKE_LOG", WidePath(log).c_str());
  SetEnvironmentVariableW(L"FAKE_STATUS", L"7");
  int exitCode = -1;
  // Words that a Windows command line easily spoils: a blank splits, a quote must be escaped, a
  // last backslash would escape a closing quote, and an empty word vanishes unless quoted.
  std::vector<std::string> words = {"plain", "my mod\\weapons.qc", "say \"hi\"", "end\\", "", "caf\xC3\xA9.qc"};
  ASSERT_EQ(os::StartAndWait(Shared("my tools/EDIT.COM"), words, exitCode), kDosOk);
  EXPECT_EQ(exitCode, 7);
  std::string expected = "prog=EDIT.COM\n";
  std::string record = Read("log");
  // Takes out the whole "cwd=" line with its newline, since the directory depends on where the
  // tests were started.
  record.erase(record.find("cwd="), record.find('\n', record.find("cwd=")) - record.find("cwd=") + 1);
  for (const std::string& word : words) expected += "arg=" + word + "\n";
  EXPECT_EQ(record, expected);
  SetEnvironmentVariableW(L"FAKE_STATUS", nullptr);
  SetEnvironmentVariableW(L"FAKE_LOG", nullptr);
}

TEST_F(WindowsOs, StartErrorsAreTheDosOnes) {
  File("TEXT.EXE", "this is no program image\r\n");
  struct Case {
    std::string program;
    DosStatus expected;
  } cases[] = {
      {Shared("MISSING.EXE"), kDosFileNotFound},
      {Shared("NODIR/QCC.EXE"), kDosPathNotFound},
      {Shared("TEXT.EXE"), kDosBadFormat},
  };
  for (const Case& c : cases) {
    int exitCode = -1;
    EXPECT_EQ(os::StartAndWait(c.program, {}, exitCode), c.expected) << c.program;
  }
  // TEXT.EXE counts as a program file although it cannot start; the bad image shows only when
  // StartAndWait tries it.
  EXPECT_TRUE(os::IsProgramFile(Shared("TEXT.EXE")));
  EXPECT_FALSE(os::IsProgramFile(Shared()));
  EXPECT_FALSE(os::IsProgramFile(Shared("MISSING.EXE")));
}

// Only cmd runs a batch file, and cmd reads its line itself: a word it
// would take for more than a name never reaches it.
TEST_F(WindowsOs, BatchFilesRunThroughCmd) {
  for (const char* batch : {"my dir/RUN.BAT", "my dir/Run.cmd"}) {
    SCOPED_TRACE(batch);
    // %~1 strips the quotes from a word, ^| prints a plain bar, and %~dp0 is the batch file's own
    // directory, so out.txt lands beside it whatever the working directory.
    File(batch, "@echo %~1^|%~2> \"%~dp0out.txt\"\r\n@exit 4\r\n");
    // ("exit 4": Wine's cmd gives 1 for "exit /b 4" after "call".)
    int exitCode = -1;
    ASSERT_EQ(os::StartAndWait(Shared(batch), {"one", "two words"}, exitCode), kDosOk);
    EXPECT_EQ(exitCode, 4);
    EXPECT_EQ(Read("my dir/out.txt"), "one|two words\r\n");
    // Removed so that the check after the loop proves the batch file did not run for the refused
    // words.
    fs::remove(fs::u8path(Shared("my dir/out.txt")));
    for (std::string word : {"a&echo x> hacked", "%PATH%", "a|b", "(x)"}) {
      EXPECT_EQ(os::StartAndWait(Shared(batch), {word}, exitCode), kDosAccessDenied) << word;
    }
    EXPECT_FALSE(fs::exists(fs::u8path(Shared("my dir/out.txt"))));
    EXPECT_FALSE(fs::exists(fs::u8path(Shared("my dir/hacked"))));
  }
}

}  // namespace
