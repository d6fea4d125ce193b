#include "host/host_files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dos/text_reader.h"
#include "host/os_files.h"
#include "host/posix/errors.h"
#include "support/dos_tree.h"

namespace {

namespace fs = std::filesystem;

class HostFilesTest : public ::testing::Test {
 protected:
  // Maps C: to the tree and makes its root the current directory, so a bare name such as "T.TXT"
  // resolves there. A fatal failure here makes GoogleTest skip the test body.
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(drives.Configure(("C=" + tree.Root()).c_str(), error)) << error;
    ASSERT_TRUE(drives.StartAt(tree.Root(), error)) << error;
  }

  // Every line up to the end test, as the shell's readers loop.
  std::vector<std::string> ReadAllLines(std::string_view name) {
    std::vector<std::string> lines;
    TextFile file;
    EXPECT_EQ(files.OpenText(file, name, TextMode::kRead), kDosOk);
    // The end test comes before each read, so an empty file yields no lines instead of one empty
    // one. The cap of 10 stops a reader that never reports the end from hanging the test; the
    // longest expected list has three lines.
    for (bool end = false; files.AtEnd(file, end) == kDosOk && !end && lines.size() < 10;) {
      ShellString line;
      EXPECT_EQ(files.ReadLine(file, line), kDosOk);
      // The text is copied into a std::string because the ShellString it views lives for one pass
      // of the loop.
      lines.emplace_back(line.View());
    }
    EXPECT_EQ(files.CloseText(file), kDosOk);
    return lines;
  }

  DosTree tree;
  HostDrives drives;
  // Members are built in declaration order, so drives has to stay above this one, whose
  // initialiser takes it.
  HostFiles files{drives};
};

// Both constants outgrow the 255 characters kept of a line. They must stay above kLineCases, which
// is built from them at start-up in order of definition.
const std::string kLong300 = std::string(300, 'x');
const std::string kLong100k = std::string(100000, 'y');

struct LineCase {
  std::string bytes;
  std::vector<std::string> lines;
};

// CR LF is one line end, but LF CR is two, so "one\n\rtwo" has an empty line in the middle. In
// "one\r\r\ntwo" the first CR ends "one" and the CR LF after it ends an empty line. Of 300
// characters the first 255 are kept, the other 45 are dropped, and the next line still starts
// after the line end.
const std::vector<LineCase> kLineCases = {
    {"", {}},
    {"one\r\ntwo\r\n", {"one", "two"}},
    {"one\rtwo\r", {"one", "two"}},
    {"one\ntwo\n", {"one", "two"}},
    {"one\r\n\ntwo", {"one", "", "two"}},
    {"one\n\rtwo", {"one", "", "two"}},
    {"one\r\r\ntwo", {"one", "", "two"}},
    {"last without end", {"last without end"}},
    {"one\x1Atwo\r\n", {"one"}},
    {"one\r\n\x1A", {"one"}},
    {"\x1A", {}},
    {kLong300 + "\r\nnext", {std::string(255, 'x'), "next"}},
    {kLong100k + "\nnext\r\n", {std::string(255, 'y'), "next"}},
    {std::string(254, 'z') + "\r\n", {std::string(254, 'z')}},
};

TEST_F(HostFilesTest, ReadsLinesUpToCtrlZ) {
  for (const LineCase& c : kLineCases) {
    // Only the first 24 bytes go into the trace, or the case of 100000 characters would flood a
    // failure message.
    SCOPED_TRACE(c.bytes.substr(0, 24));
    tree.File("t.txt", c.bytes);
    EXPECT_EQ(ReadAllLines("T.TXT"), c.lines);

    // Small buffers put every line end and cut on a refill boundary.
    for (std::size_t size : {1u, 2u, 7u}) {
      int fd = open(tree.Path("t.txt").c_str(), O_RDONLY);
      ASSERT_GE(fd, 0);
      // With a buffer of 1 the CR and LF of "one\r\ntwo" arrive in separate reads, yet must count
      // as one line end. The same lines are expected whatever the buffer size.
      TextReader reader(fd, os::Read, size);
      std::vector<std::string> lines;
      for (bool end = false; reader.AtEnd(end) == kDosOk && !end && lines.size() < 10;) {
        ShellString line;
        EXPECT_EQ(reader.ReadLine(line), kDosOk);
        lines.emplace_back(line.View());
      }
      EXPECT_EQ(lines, c.lines) << "buffer " << size;
      close(fd);
    }
  }
}

// ReadLine never steps over 0x1A: the first call gives "a" and the next two give empty lines from
// the same place. ReadChar does step over it, returning the mark itself and then the "b" behind
// it.
TEST_F(HostFilesTest, ReadLineStopsInFrontOfCtrlZ) {
  // The literal is split because "\x1Ab" would be read as one longer hex escape.
  tree.File("t.txt", "a\x1A" "b");
  TextFile file;
  ASSERT_EQ(files.OpenText(file, "t.txt", TextMode::kRead), kDosOk);
  ShellString line;
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(files.ReadLine(file, line), kDosOk);
    EXPECT_EQ(line, i == 0 ? "a" : "");
  }
  char c;
  ASSERT_EQ(files.ReadChar(file, c), kDosOk);
  EXPECT_EQ(c, '\x1A');
  ASSERT_EQ(files.ReadChar(file, c), kDosOk);
  EXPECT_EQ(c, 'b');
}

TEST_F(HostFilesTest, ReadCharAndAtEndSequences) {
  // 'c' reads a character, 'e' tests the end ('E' at end, '-' not).
  struct Case {
    // Each letter of ops adds one character to the trace. For "a\r\n" with "ecccece", the end test
    // gives '-', three reads give a, CR and LF, the test gives 'E', a read past the end gives 0x1A
    // with status kDosOk, and the last test gives 'E' again. A mark inside the file reads as the
    // end only while it is the next character.
    std::string bytes, ops, trace;
  } cases[] = {
      {"", "ecce", "E\x1A\x1A" "E"},
      {"a\r\n", "ecccece", "-a\r\nE\x1A" "E"},
      {"a\x1A" "b", "ccecece", "a\x1A-bE\x1A" "E"},
      {"\x1A\x1A", "ececee", "E\x1A" "E\x1A" "EE"},
  };
  for (const Case& c : cases) {
    tree.File("c.txt", c.bytes);
    TextFile file;
    ASSERT_EQ(files.OpenText(file, "C.TXT", TextMode::kRead), kDosOk);
    std::string trace;
    for (char op : c.ops) {
      if (op == 'c') {
        char ch = 0;
        EXPECT_EQ(files.ReadChar(file, ch), kDosOk);
        trace += ch;
      } else {
        bool end = false;
        EXPECT_EQ(files.AtEnd(file, end), kDosOk);
        trace += end ? 'E' : '-';
      }
    }
    EXPECT_EQ(trace, c.trace) << "ops " << c.ops;
    EXPECT_EQ(files.CloseText(file), kDosOk);
  }
}

TEST_F(HostFilesTest, AppendCutsAtCtrlZAndEndsTheLineAsTheFileDoes) {
  // Each of these three texts is 200 bytes long, so the last 128 begin at offset 72. Here the mark
  // is at offset 0, outside them, and counts as ordinary text. In edge it is at 72 and cuts the
  // file there; in before it is at 71 and everything is kept.
  const std::string early = std::string(1, '\x1A') + std::string(199, 'p');
  const std::string edge = std::string(72, 'p') + "\x1A" + std::string(127, 'q');  // first byte of the last 128
  const std::string before = std::string(71, 'p') + "\x1A" + std::string(128, 'q');
  const std::string far(5000, 'x');  // the last line end lies beyond the first 4 KiB read
  struct Case {
    // The new line ends as the last line end in the file does: "a\r\nb\nold" gets LF, and a file
    // without one gets CR LF. An unfinished last line is ended first, and a lone CR at the end is
    // completed to CR LF. With several marks in reach the first one cuts, so "ab" is all that
    // stays of the case with two. The 4097-byte cases put the CR just outside the last 4096 bytes,
    // with the LF as their first byte.
    std::string before, after;
  } cases[] = {
      {"", "new\r\n"},
      {"old\r\n", "old\r\nnew\r\n"},
      {"old\n", "old\nnew\n"},
      {"a\r\nold", "a\r\nold\r\nnew\r\n"},
      {"a\nold", "a\nold\nnew\n"},
      {"a\r\nb\nold", "a\r\nb\nold\nnew\n"},
      {"a\nb\r\nold", "a\nb\r\nold\r\nnew\r\n"},
      {"old", "old\r\nnew\r\n"},
      {"old\r", "old\r\nnew\r\n"},
      {"a\n" + far, "a\n" + far + "\nnew\n"},
      {"a\r\n" + far, "a\r\n" + far + "\r\nnew\r\n"},
      {"\r\n" + far.substr(0, 4095), "\r\n" + far.substr(0, 4095) + "\r\nnew\r\n"},
      {"y\n" + far.substr(0, 4095), "y\n" + far.substr(0, 4095) + "\nnew\n"},
      {"old\r\n\x1A", "old\r\nnew\r\n"},
      {"old\n\x1A", "old\nnew\n"},
      {"\x1A", "new\r\n"},
      {"ab\x1A" "cd\x1A" "ef", "ab\r\nnew\r\n"},
      {early, early + "\r\nnew\r\n"},
      {edge, std::string(72, 'p') + "\r\nnew\r\n"},
      {before, before + "\r\nnew\r\n"},
  };
  for (const Case& c : cases) {
    tree.File("progs.src", c.before);
    TextFile file;
    ASSERT_EQ(files.OpenText(file, "PROGS.SRC", TextMode::kAppend), kDosOk);
    EXPECT_EQ(files.WriteText(file, "new"), kDosOk);
    EXPECT_EQ(files.WriteLineEnd(file), kDosOk);
    EXPECT_EQ(files.CloseText(file), kDosOk);
    EXPECT_EQ(tree.Read("progs.src"), c.after) << "size " << c.before.size();
  }
  // Nothing written, nothing changed: the mark stays too.
  tree.File("progs.src", "ab\x1A" "cd");
  TextFile file;
  // Opening for append must not cut at the mark by itself; the cut belongs to the first text that
  // is really added.
  ASSERT_EQ(files.OpenText(file, "PROGS.SRC", TextMode::kAppend), kDosOk);
  EXPECT_EQ(files.CloseText(file), kDosOk);
  EXPECT_EQ(tree.Read("progs.src"), "ab\x1A" "cd");
}

// In front of a line as the text reader counts them: CR, LF and CR LF each
// end one, 0x1A ends the text; past the last line it is an append.
TEST_F(HostFilesTest, InsertBeforeLineGoesWhereTheReaderCountsLines) {
  struct Case {
    std::string before;
    // Counts from zero, so it is the number of lines left in front of the new one: 2 puts it
    // before the third line. In "a\rb\n\r\nc" that is the empty line ended by CR LF. When the text
    // has fewer lines the call turns into an append, which cuts at the mark; a true insertion
    // keeps the mark and what follows it.
    std::uint32_t line;
    std::string after;
  } cases[] = {
      {"a\r\nb\r\n#endlist\r\n", 2, "a\r\nb\r\nnew\r\n#endlist\r\n"},
      {"a\nb\n#endlist", 2, "a\nb\nnew\n#endlist"},
      {"a\rb\n\r\nc", 2, "a\rb\nnew\r\n\r\nc"},
      {"a\n", 0, "new\na\n"},
      {"a\nb", 5, "a\nb\nnew\n"},
      {"a\r\n\x1A\x1A", 1, "a\r\nnew\r\n"},
      {"a\r\nb\r\n\x1A", 1, "a\r\nnew\r\nb\r\n\x1A"},
  };
  for (const Case& c : cases) {
    tree.File("progs.src", c.before);
    TextFile file;
    ASSERT_EQ(files.OpenText(file, "PROGS.SRC", TextMode::kAppend), kDosOk);
    // The place has to be chosen after the open and before the first WriteText.
    EXPECT_EQ(files.InsertBeforeLine(file, c.line), kDosOk);
    EXPECT_EQ(files.WriteText(file, "new"), kDosOk);
    EXPECT_EQ(files.WriteLineEnd(file), kDosOk);
    // Once text is there, the place is fixed.
    EXPECT_EQ(files.InsertBeforeLine(file, 0), kDosAccessDenied);
    EXPECT_EQ(files.CloseText(file), kDosOk);
    EXPECT_EQ(tree.Read("progs.src"), c.after) << c.before;
  }
  TextFile reading;
  ASSERT_EQ(files.OpenText(reading, "PROGS.SRC", TextMode::kRead), kDosOk);
  EXPECT_EQ(files.InsertBeforeLine(reading, 0), kDosAccessDenied);
  EXPECT_EQ(files.CloseText(reading), kDosOk);
}

// A file-size limit takes part of the append or none of it; the file is
// left byte for byte as it was, its end mark and what followed included.
TEST_F(HostFilesTest, AnAppendThatCannotBeWrittenWholeLeavesTheFileAsItWas) {
  // The mark is at offset 18 of 39 bytes, and the append would need 40 bytes from there, ending at
  // 58. The limits 18, 21, 39 and 44 therefore let through 0, 3, 21 and 26 of them. The last one
  // lies past the old end, so the file also has to be shortened again.
  const std::string old = "progs.dat\r\ndefs.qc\x1A" + std::string(20, 'z');
  const std::size_t mark = old.find('\x1A');
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // By default SIGXFSZ kills the process. Ignored, it lets the write fail with EFBIG, which the
  // code can report.
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  for (std::size_t limit : {mark, mark + 3, old.size(), old.size() + 5}) {
    tree.File("progs.src", old);
    TextFile file;
    ASSERT_EQ(files.OpenText(file, "PROGS.SRC", TextMode::kAppend), kDosOk);
    // The writes of an append succeed even though the text will not fit, because it reaches the
    // disk in CloseText. That is why the limit is lowered just before the close and the error is
    // expected from there.
    EXPECT_EQ(files.WriteText(file, "a_long_new_name_that_does_not_fit.qc"), kDosOk);
    EXPECT_EQ(files.WriteLineEnd(file), kDosOk);
    struct rlimit small = saved;
    small.rlim_cur = limit;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    DosStatus status = files.CloseText(file);
    // Restored before the checks, as the limit would also hit the next pass's tree.File. Only the
    // soft limit was lowered, so no privilege is needed to raise it.
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(status, kDosDiskWriteError) << "limit " << limit;
    EXPECT_EQ(tree.Read("progs.src"), old) << "limit " << limit;
  }
  signal(SIGXFSZ, oldHandler);
}

// Only ordinary files are read or written: a device, a FIFO or a socket
// under the name is refused at once, for every way of opening it.
TEST_F(HostFilesTest, OnlyOrdinaryFilesAreOpened) {
  ASSERT_EQ(mkfifo(tree.Path("fifo.src").c_str(), 0666), 0);
  ASSERT_EQ(symlink("/dev/zero", tree.Path("zero.src").c_str()), 0);
  int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::string socketPath = tree.Path("sock.src");
  // strcpy needs room for the terminating zero as well, hence the test for >= instead of >.
  if (socketPath.size() >= sizeof address.sun_path) GTEST_SKIP() << "temporary path too long for a socket";
  std::strcpy(address.sun_path, socketPath.c_str());
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  for (const char* name : {"FIFO.SRC", "ZERO.SRC", "SOCK.SRC"}) {
    SCOPED_TRACE(name);
    for (TextMode mode : {TextMode::kRead, TextMode::kAppend, TextMode::kCreate}) {
      TextFile file;
      EXPECT_EQ(files.OpenText(file, name, mode), kDosAccessDenied);
      EXPECT_EQ(file.handle, -1);
    }
    SizedFile sized;
    EXPECT_EQ(files.OpenForSize(sized, name, 128), kDosAccessDenied);
    EXPECT_EQ(sized.handle, -1);
  }
  close(sock);
  // kCreate must not have replaced the FIFO with an ordinary file either.
  EXPECT_EQ(fs::status(tree.Path("fifo.src")).type(), fs::file_type::fifo);
}

// "TALMEX.INI" finds the existing talmex.ini and keeps its spelling on disk, while a new name is
// stored exactly as given. The old contents are 28 bytes and the new ones 10, so a missing
// truncation would leave a visible rest.
TEST_F(HostFilesTest, CreateKeepsTheGivenSpellingAndTruncatesAnExistingFile) {
  tree.File("talmex.ini", "old contents that are long\r\n");
  for (std::string_view name : {"TALMEX.INI", "NewFile.Txt"}) {
    TextFile file;
    ASSERT_EQ(files.OpenText(file, name, TextMode::kCreate), kDosOk) << name;
    EXPECT_EQ(files.WriteText(file, "C:\\QUAKE"), kDosOk);
    EXPECT_EQ(files.WriteLineEnd(file), kDosOk);
    EXPECT_EQ(files.CloseText(file), kDosOk);
  }
  EXPECT_EQ(tree.Read("talmex.ini"), "C:\\QUAKE\r\n");
  EXPECT_EQ(tree.Read("NewFile.Txt"), "C:\\QUAKE\r\n");
  EXPECT_FALSE(tree.Exists("TALMEX.INI"));
}

// The kernel lets root write to a file of mode 0444, so the refusal has to come from the
// permission bits themselves. Reading and sizing stay allowed.
TEST_F(HostFilesTest, ReadOnlyFilesAreRefusedForWritingEvenToRoot) {
  tree.File("ro.txt", "keep\r\n");
  ASSERT_EQ(chmod(tree.Path("ro.txt").c_str(), 0444), 0);
  for (TextMode mode : {TextMode::kCreate, TextMode::kAppend}) {
    TextFile file;
    EXPECT_EQ(files.OpenText(file, "RO.TXT", mode), kDosAccessDenied);
    EXPECT_EQ(file.handle, -1);
  }
  EXPECT_EQ(tree.Read("ro.txt"), "keep\r\n");
  EXPECT_EQ(ReadAllLines("RO.TXT"), std::vector<std::string>{"keep"});
  SizedFile sized;
  EXPECT_EQ(files.OpenForSize(sized, "RO.TXT", 128), kDosOk);
  EXPECT_EQ(files.CloseSized(sized), kDosOk);
}

TEST_F(HostFilesTest, OpenErrorsCarryTheDosNumbers) {
  tree.Dir("sub");
  tree.File("here.txt", "x");
  // The drive and 27 directories of 8 letters make 246 characters with
  // their backslashes.
  std::string deep = "C:\\", deepHost;
  for (int i = 0; i < 27; ++i) {
    deep += "ABCDEFGH\\";
    deepHost += "abcdefgh/";
  }
  tree.File(deepHost + "file1.txt", "x");
  tree.File(deepHost + "file12.txt", "x");
  ASSERT_EQ((deep + "FILE1.TXT").size(), 255u);

  struct Case {
    std::string name;
    DosStatus read, append, sized, create;
  } cases[] = {
      {"HERE.TXT", 0, 0, 0, 0},
      {"SUB", 5, 5, 5, 5},
      {"MISSING.TXT", 2, 2, 2, 0},
      {"NODIR\\X.TXT", 3, 3, 3, 3},
      {"HERE.TXT\\X.TXT", 3, 3, 3, 3},
      {"Q:\\X.TXT", 15, 15, 15, 15},
      {deep + "FILE1.TXT", 0, 0, 0, 0},
      {deep + "FILE12.TXT", 3, 3, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextFile file;
    SizedFile sized;
    EXPECT_EQ(files.OpenText(file, c.name, TextMode::kRead), c.read);
    if (file.handle >= 0) files.CloseText(file);
    EXPECT_EQ(files.OpenText(file, c.name, TextMode::kAppend), c.append);
    if (file.handle >= 0) files.CloseText(file);
    EXPECT_EQ(files.OpenForSize(sized, c.name, 128), c.sized);
    if (sized.handle >= 0) files.CloseSized(sized);
    EXPECT_EQ(files.OpenText(file, c.name, TextMode::kCreate), c.create);
    if (file.handle >= 0) files.CloseText(file);
  }
}

TEST_F(HostFilesTest, SixteenFilesAtOnceAndInvalidHandles) {
  tree.File("a.txt", "x");
  std::vector<TextFile> open(16);
  for (TextFile& file : open) ASSERT_EQ(files.OpenText(file, "A.TXT", TextMode::kRead), kDosOk);
  TextFile extra;
  SizedFile sized;
  // Text and sized files share the limit of 16; closing one text file below makes room for a sized
  // one.
  EXPECT_EQ(files.OpenText(extra, "A.TXT", TextMode::kRead), kDosTooManyOpenFiles);
  EXPECT_EQ(files.OpenForSize(sized, "A.TXT", 128), kDosTooManyOpenFiles);
  ASSERT_EQ(files.CloseText(open[5]), kDosOk);
  EXPECT_EQ(files.CloseText(open[5]), 6);
  EXPECT_EQ(files.OpenForSize(sized, "A.TXT", 128), kDosOk);
  // A sized handle is no text file and the other way round.
  TextFile alias{sized.handle};
  EXPECT_EQ(files.CloseText(alias), 6);
  EXPECT_EQ(files.CloseSized(sized), kDosOk);
  EXPECT_EQ(files.CloseSized(sized), 6);
  TextFile never;
  EXPECT_EQ(files.CloseText(never), 6);
}

TEST_F(HostFilesTest, SizeInRecords) {
  for (std::size_t bytes : {0u, 127u, 128u, 300u, 100000u}) {
    tree.File("weapons.qc", std::string(bytes, 'w'));
    SizedFile file;
    ASSERT_EQ(files.OpenForSize(file, "WEAPONS.QC", 128), kDosOk);
    // Starts at 99 so that a result never stored cannot pass for the 0 expected of an empty file.
    // Only whole records count: 127 bytes give 0 and 300 give 2.
    std::uint32_t records = 99;
    EXPECT_EQ(files.FileSizeInRecords(file, records), kDosOk);
    EXPECT_EQ(records, bytes / 128);
    EXPECT_EQ(files.CloseSized(file), kDosOk);
  }
}

TEST_F(HostFilesTest, FilesAreClosedOnExec) {
  tree.File("a.txt", "x");
  TextFile file;
  ASSERT_EQ(files.OpenText(file, "A.TXT", TextMode::kRead), kDosOk);
  SizedFile sized;
  ASSERT_EQ(files.OpenForSize(sized, "A.TXT", 128), kDosOk);
  int closeOnExec = 0, seen = 0;
  for (int fd = 0; fd < 1024; ++fd) {
    char link[64], target[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t n = readlink(link, target, sizeof target);
    // readlink adds no terminating zero, so the length it returns bounds the text. Requiring two
    // matches below keeps the test from passing when neither descriptor was found.
    if (n <= 0 || std::string(target, static_cast<std::size_t>(n)) != tree.Path("a.txt")) continue;
    ++seen;
    if (fcntl(fd, F_GETFD) & FD_CLOEXEC) ++closeOnExec;
  }
  EXPECT_EQ(seen, 2);
  EXPECT_EQ(closeOnExec, 2);
  files.CloseText(file);
  files.CloseSized(sized);
}

TEST_F(HostFilesTest, AShortWriteIsAWriteError) {
  // A file size limit makes the kernel take only part of the text.
  tree.File("out.txt", "");
  TextFile file;
  ASSERT_EQ(files.OpenText(file, "OUT.TXT", TextMode::kCreate), kDosOk);
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct rlimit small = saved;
  small.rlim_cur = 10;
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  // In a created file the text goes to disk at once, so the error comes from WriteText itself. Ten
  // of the 16 bytes fit under the limit and have to be removed again.
  DosStatus status = files.WriteText(file, "0123456789abcdef");
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(status, kDosDiskWriteError);
  EXPECT_EQ(tree.Read("out.txt"), "");  // what fitted of the failed write is taken back
  EXPECT_EQ(files.CloseText(file), kDosOk);

  // Every write to /dev/full fails with ENOSPC. It goes straight to os::Write, as OpenText refuses
  // devices.
  int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  EXPECT_EQ(os::Write(full, "x"), kDosDiskWriteError);
  close(full);
}

// EFBIG, which a file-size limit causes, shares 101 with ENOSPC, and running out of descriptors
// gives 4 whether the process or the system is at its limit.
TEST(DosErrorOfTest, MapsHostErrors) {
  struct {
    int error;
    DosStatus dos;
  } cases[] = {
      {0, 0},       {ENOENT, 2},  {ENOTDIR, 3}, {EACCES, 5}, {EPERM, 5},  {EROFS, 5},    {EISDIR, 5},
      {ETXTBSY, 5}, {ENXIO, 5},   {EMFILE, 4},  {ENFILE, 4},  {ENOSPC, 101}, {EFBIG, 101}, {EINVAL, 31}, {EBUSY, 31},
  };
  for (const auto& c : cases) EXPECT_EQ(DosErrorOf(c.error), c.dos) << c.error;
}

}  // namespace

namespace {

// A PATH element as the DOS PATH takes it: from the working directory,
// "." and ".." folded, never above the root.
TEST(OsAbsolutePath, FoldsDotsAndSlashesByTheTextAlone) {
  std::string here = os::WorkingDirectory().value();
  // At the root the prefix must be empty, or "tools" would be expected as "//tools".
  if (here == "/") here.clear();
  struct Case {
    const char* path;
    std::string absolute;
  };
  for (const Case& c : std::vector<Case>{{"/usr/bin", "/usr/bin"},
                                         {"/usr/bin/", "/usr/bin"},
                                         {"//usr//./bin/.", "/usr/bin"},
                                         {"/usr/lib/../bin", "/usr/bin"},
                                         {"/..", "/"},
                                         {"/../../etc", "/etc"},
                                         {"/", "/"},
                                         {"tools", here + "/tools"},
                                         {"./tools/../bin", here + "/bin"}}) {
    EXPECT_EQ(os::AbsolutePath(c.path), c.absolute) << c.path;
  }
}

}  // namespace
