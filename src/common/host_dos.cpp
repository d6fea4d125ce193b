/*
 * Serves the shell's DOS-style calls on a Unix host by passing them on to three members. Drive
 * letters, directories and searches go to drives_, open text and sized files to files_, and
 * screen, keyboard and process exit to console_. The constructor must set up the drives before
 * anything else, since path lookups and program starts depend on them. Environment values and
 * arguments are worked out here, and childMode_ records whether the console is currently set for a
 * running child.
 */
#include "common/host_dos.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/host_process.h"
#include "common/text.h"

extern char** environ;

namespace {

// Empty when getcwd fails, for instance because the directory was removed.
std::string WorkingDirectory() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

}  // namespace

// Turns a colon-separated host list into a semicolon-separated DOS one, keeping the order.
// Relative elements are taken from the working directory, and those without a DOS path are left
// out. An empty list, or a colon at the end, still yields a "." element.
std::string DosPathList(HostDrives& drives, std::string_view hostPath) {
  std::string result;
  bool first = true;
  std::string cwd = WorkingDirectory();
  while (true) {
    std::size_t cut = hostPath.find(':');
    std::string element(hostPath.substr(0, cut));
    std::optional<std::string> dos;
    if (element.empty()) {
      dos = ".";  // an empty element means the working directory
    } else {
      dos = drives.DosPathOf(element[0] == '/' ? element : cwd + "/" + element);
    }
    if (dos) {
      // Tests a flag rather than the element's index, so that a dropped first element leaves no
      // leading semicolon.
      if (!first) result += ";";
      result += *dos;
      first = false;
    }
    if (cut == std::string_view::npos) break;
    hostPath.remove_prefix(cut + 1);
  }
  return result;
}

HostDos::HostDos(int argc, char** argv) {
  for (int i = 1; i < argc; i++) args_.emplace_back(argv[i]);
  std::string error;
  // StartAt runs only once Configure has succeeded; whichever fails leaves its message in error,
  // and the process ends with 2.
  if (!drives_.Configure(std::getenv("TALMEX_DRIVES"), error) || !drives_.StartAt(WorkingDirectory(), error)) {
    std::fprintf(stderr, "talmex: %s\n", error.c_str());
    std::exit(2);
  }
  // The working directory is the current DOS directory from here on.
  drives_.ChangeDir(std::string_view());
}

DosStatus HostDos::FindFirst(const ShellString& pattern, std::uint8_t mask, FileEntry& entry) {
  return drives_.FindFirst(pattern.View(), mask, entry);
}
DosStatus HostDos::FindNext(FileEntry& entry) { return drives_.FindNext(entry); }
char HostDos::CurrentDrive() { return drives_.CurrentDrive(); }
DosStatus HostDos::CurrentDirOfDrive(char drive, ShellString& directory) {
  return drives_.CurrentDirOfDrive(drive, directory);
}
DosStatus HostDos::ChangeDir(const ShellString& path) { return drives_.ChangeDir(path.View()); }

// The wanted name is upper-cased but the host's names are compared as they stand, so a variable
// with lower-case letters is not found. An unset variable and an empty one both give an empty
// string.
ShellString HostDos::GetEnvVar(const ShellString& name) {
  ShellString wanted = UpperText(FixedString<31>(name.View()));
  for (char** e = environ; *e; e++) {
    std::string_view entry = *e;
    // The size test keeps the index of the '=' in range, and the '=' itself keeps PATH from
    // matching PATHEXT=x.
    if (entry.size() > wanted.Length() && entry.substr(0, wanted.Length()) == wanted.View() &&
        entry[wanted.Length()] == '=') {
      std::string_view value = entry.substr(wanted.Length() + 1);
      if (wanted == "PATH") return ShellString(DosPathList(drives_, value));
      return ShellString(value);
    }
  }
  return ShellString();
}

// Words count from 1 over the joined line, not over argv: with the arguments "a b" and "c", n = 2
// gives "b". An n that matches no word gives an empty string.
ShellString HostDos::ArgumentText(int n) {
  std::string line;
  for (const auto& a : args_) {
    if (!line.empty()) line += ' ';
    line += a;
  }
  int word = 0;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && static_cast<unsigned char>(line[i]) <= ' ') i++;
    std::size_t start = i;
    while (i < line.size() && static_cast<unsigned char>(line[i]) > ' ') i++;
    // Trailing blanks leave i at start and must not count as a word.
    if (i > start && ++word == n) return ShellString(std::string_view(line).substr(start, i - start));
  }
  return ShellString();
}

DosStatus HostDos::RunProgram(const ShellString& program, const ShellString& tail) {
  // Pending console output has to appear before the child's own.
  console_.Flush();
  return RunHostProgram(drives_, program.View(), tail.View());
}

// A toggle, so calls must come in pairs around a child; one too many leaves the console in the
// wrong mode.
void HostDos::SwapInterruptVectors() {
  childMode_ = !childMode_;
  if (childMode_) {
    console_.EnterChildMode();
  } else {
    console_.LeaveChildMode();
  }
}

DosStatus HostDos::OpenText(TextFile& file, const ShellString& name, TextMode mode) {
  return files_.OpenText(file, name.View(), mode);
}
DosStatus HostDos::WriteText(TextFile& file, std::string_view text) { return files_.WriteText(file, text); }
DosStatus HostDos::WriteLineEnd(TextFile& file) { return files_.WriteLineEnd(file); }
DosStatus HostDos::ReadLine(TextFile& file, ShellString& line) { return files_.ReadLine(file, line); }
DosStatus HostDos::ReadChar(TextFile& file, char& c) { return files_.ReadChar(file, c); }
DosStatus HostDos::AtEnd(TextFile& file, bool& end) { return files_.AtEnd(file, end); }
DosStatus HostDos::CloseText(TextFile& file) { return files_.CloseText(file); }
DosStatus HostDos::OpenForSize(SizedFile& file, const ShellString& name, std::uint16_t recordSize) {
  return files_.OpenForSize(file, name.View(), recordSize);
}
DosStatus HostDos::FileSizeInRecords(SizedFile& file, std::uint32_t& records) {
  return files_.FileSizeInRecords(file, records);
}
DosStatus HostDos::CloseSized(SizedFile& file) { return files_.CloseSized(file); }

// Ctrl-C ends the shell at a prompt as at every other moment: DOS looks
// for it during console input whatever the check says, and outside line
// input the terminal sends it as a signal. The check has nothing left to
// turn off.
void HostDos::SetBreakCheck(bool) {}
void HostDos::ClearScreen() { console_.ClearScreen(); }
void HostDos::Write(std::string_view text) { console_.Write(text); }
void HostDos::EndLine() { console_.EndLine(); }
ShellString HostDos::ReadConsoleLine() { return console_.ReadLine(); }
void HostDos::Pause(std::uint16_t milliseconds) { console_.Pause(milliseconds); }

void HostDos::IoFailure(DosStatus error, std::uint32_t location) {
  // Called only in child mode, as the toggle would otherwise enter it.
  if (childMode_) SwapInterruptVectors();
  char report[64];
  // The location prints as its high and low halves: 0x12345678 gives 1234:5678.
  std::snprintf(report, sizeof report, "Runtime error %03u at %04X:%04X.", static_cast<unsigned>(error),
                static_cast<unsigned>(location >> 16), static_cast<unsigned>(location & 0xFFFF));
  if (console_.Column() != 0) console_.EndLine();
  console_.Write(report);
  console_.EndLine();
  console_.Exit(error);
}

void HostDos::EndProgram(int exitCode) { console_.Exit(exitCode); }
