// TALMEX.INI line reader: random bytes as a text file, read with the host
// text reader at a buffer size taken from the first byte (so that line ends
// fall on refill boundaries), and line 1 through the host file services as
// the start-up reads it. Each result is held against the DOS text rules.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <string>

#include "host/host_drives.h"
#include "host/host_files.h"
#include "dos/text_reader.h"
#include "host/os_files.h"
#include "fuzz_support.h"

namespace {

constexpr char kCtrlZ = 0x1A;

std::string iniPath;
std::unique_ptr<HostDrives> drives;
std::unique_ptr<HostFiles> files;

// What a line read must give from pos on: the characters up to CR, LF,
// 0x1A or the end, at most 255; pos moves behind CR, CR LF or LF.
std::string ExpectedLine(std::string_view text, std::size_t& pos) {
  std::string line;
  while (pos < text.size() && text[pos] != '\r' && text[pos] != '\n' && text[pos] != kCtrlZ) {
    if (line.size() < ShellString::kCapacity) line += text[pos];
    pos++;
  }
  if (pos < text.size() && text[pos] == '\r') {
    pos++;
    if (pos < text.size() && text[pos] == '\n') pos++;
  } else if (pos < text.size() && text[pos] == '\n') {
    pos++;
  }
  return line;
}

bool ExpectedEnd(std::string_view text, std::size_t pos) { return pos == text.size() || text[pos] == kCtrlZ; }

void ReadWholeFile(std::string_view text, std::size_t bufferSize, const std::string& shown) {
  int fd = open(iniPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) fuzz::Fail("open the scratch file", iniPath);
  TextReader reader(fd, os::Read, bufferSize);
  std::size_t pos = 0;
  // Each round either reads a line or steps over a 0x1A mark, so a round
  // that takes nothing shows as a mismatch long before this bound.
  for (std::size_t round = 0; round <= text.size() + 1; round++) {
    bool end = true;
    FUZZ_CHECK(reader.AtEnd(end) == kDosOk, shown);
    FUZZ_CHECK(end == ExpectedEnd(text, pos), "end test at " + std::to_string(pos) + " of " + shown);
    if (end) {
      // A line read at the mark or at the end gives nothing and stays put.
      ShellString line = "x";
      FUZZ_CHECK(reader.ReadLine(line) == kDosOk && line.Empty(), "line at the end, " + shown);
      FUZZ_CHECK(reader.AtEnd(end) == kDosOk && end, "ReadLine consumed 0x1A, " + shown);
      if (pos == text.size()) break;
      // A character read takes the mark like any byte; reading goes on behind it.
      char c = 0;
      FUZZ_CHECK(reader.ReadChar(c) == kDosOk && c == kCtrlZ, shown);
      pos++;
      continue;
    }
    std::string want = ExpectedLine(text, pos);
    ShellString line;
    FUZZ_CHECK(reader.ReadLine(line) == kDosOk, shown);
    FUZZ_CHECK(line.View() == want,
               "line \"" + fuzz::Shown(line.View()) + "\" instead of \"" + fuzz::Shown(want) + "\" in " + shown);
  }
  FUZZ_CHECK(pos == text.size(), "reading stopped early in " + shown);
  for (int i = 0; i < 2; i++) {
    char c = 0;
    bool end = false;
    FUZZ_CHECK(reader.ReadChar(c) == kDosOk && c == kCtrlZ, "character past the end, " + shown);
    FUZZ_CHECK(reader.AtEnd(end) == kDosOk && end, shown);
  }
  close(fd);

  // Character by character every byte comes back as it is.
  fd = open(iniPath.c_str(), O_RDONLY | O_CLOEXEC);
  TextReader chars(fd, os::Read, bufferSize);
  for (std::size_t i = 0; i < text.size(); i++) {
    char c = 0;
    FUZZ_CHECK(chars.ReadChar(c) == kDosOk && c == text[i], "byte " + std::to_string(i) + " of " + shown);
  }
  close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string root = fuzz::ScratchDir("ini");
  iniPath = root + "/TALMEX.INI";
  fuzz::WriteFile(iniPath, "");
  drives = std::make_unique<HostDrives>();
  std::string error;
  if (!drives->Configure(("C=" + root).c_str(), error) || !drives->StartAt(root, error)) fuzz::Fail(error);
  files = std::make_unique<HostFiles>(*drives);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // 1 to 13 bytes, or the reader's own size.
  std::size_t bufferSize = data[0] < 200 ? data[0] % 13 + 1 : TextReader::kDefaultBuffer;
  std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string shown = fuzz::Shown(text);
  fuzz::WriteFile(iniPath, text);
  ReadWholeFile(text, bufferSize, shown);

  // Line 1 as the start-up reads it, by DOS name through the file services;
  // an open file left behind would use up the handles within a few runs.
  TextFile ini;
  FUZZ_CHECK(files->OpenText(ini, "C:\\talmex.ini", TextMode::kRead) == kDosOk, shown);
  ShellString quakeDir;
  FUZZ_CHECK(files->ReadLine(ini, quakeDir) == kDosOk, shown);
  std::size_t pos = 0;
  FUZZ_CHECK(quakeDir.View() == ExpectedLine(text, pos), "line 1 of " + shown);
  FUZZ_CHECK(files->CloseText(ini) == kDosOk, shown);
  return 0;
}
