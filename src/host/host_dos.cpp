#include "host/host_dos.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "dos/dos_aliases.h"
#include "dos/text.h"
#include "dos/wrapped_lines.h"
#include "host/host_paths.h"
#include "host/host_process.h"
#include "host/os_console.h"
#include "host/os_files.h"
#include "host/os_process.h"

HostDos::HostDos(int argc, char** argv) {
  for (int i = 1; i < argc; i++) args_.emplace_back(argv[i]);
  std::string error;
  std::optional<std::string> mapping = os::Environment("TALMEX_DRIVES");
  std::optional<std::string> cwd = os::WorkingDirectory();
  // Configure comes first, as StartAt can choose only among mapped drives. The || stops at the
  // first failure, so error holds the reason for that one; the comma expression sets its own
  // reason and yields false.
  if (!drives_.Configure(mapping ? mapping->c_str() : nullptr, error) ||
      !(cwd ? drives_.StartAt(*cwd, error) : (error = "the working directory cannot be read", false))) {
    os::EndShell(2, "talmex: " + error + "\n");
  }
  // The working directory is the current DOS directory from here on.
  drives_.ChangeDir(std::string_view());
  drives_.CheckPerCommand();
}

HostDos::HostDos(ChildOfShell) {
  std::string error;
  std::optional<std::string> mapping = os::Environment("TALMEX_DRIVES");
  std::optional<std::string> cwd = os::WorkingDirectory();
  mapped_ = cwd && drives_.Configure(mapping ? mapping->c_str() : nullptr, error) && drives_.StartAt(*cwd, error);
  if (!mapped_ && cwd && mapping) {
    drives_ = HostDrives();
    mapped_ = drives_.Configure(nullptr, error) && drives_.StartAt(*cwd, error);
  }
  if (mapped_) drives_.ChangeDir(std::string_view());
  drives_.CheckPerCommand();
}

std::optional<std::string> HostDos::HostPathOf(std::string_view dosName) {
  HostDrives::Resolved resolved = drives_.Resolve(dosName);
  if (resolved.status != kDosOk && resolved.status != kDosFileNotFound) return std::nullopt;
  return resolved.hostPath;
}

void HostDos::StartConsole() {
  console_.Start();
  drives_.SetUtf8Names(os::HostNamesAreUtf8(console_.Utf8()));
  // Every full name of the run starts from here: one DOS cannot hold
  // whole would be cut into another directory's.
  ShellString here;
  if (drives_.CurrentDirOfDrive(drives_.CurrentDrive(), here) != kDosOk) {
    os::EndShell(2, "talmex: the working directory is longer than the 255 characters of a DOS path\n");
  }
}

DosStatus HostDos::FindFirst(const ShellString& pattern, std::uint8_t mask, FileEntry& entry) {
  return drives_.FindFirst(pattern.View(), mask, entry);
}
DosStatus HostDos::FindNext(FileEntry& entry) { return drives_.FindNext(entry); }
DosStatus HostDos::MayHoldDirectories(const ShellString& directory, bool& may) {
  HostDrives::Resolved resolved = drives_.Resolve(directory.View());
  if (resolved.status != kDosOk) return kDosPathNotFound;
  const HostListing* listing = drives_.ListingOf(resolved.hostPath);
  if (!listing) return kDosPathNotFound;
  may = listing->anyDirectory;
  return kDosOk;
}
// A name may show the extension where the letters DOS allows at the start
// of its last extension begin with it: its alias keeps those, its long
// name shows them whole.
DosStatus HostDos::MayHoldExtension(const ShellString& directory, std::string_view ext, std::string_view except,
                                    int& count, bool& directories) {
  count = 0;
  directories = true;
  HostDrives::Resolved resolved = drives_.Resolve(directory.View());
  if (resolved.status != kDosOk) return kDosPathNotFound;
  const HostListing* listing = drives_.ListingOf(resolved.hostPath);
  if (!listing) return kDosPathNotFound;
  directories = listing->anyDirectory;
  for (std::size_t i = 0; i < listing->entries.size(); i++) {
    std::string_view name = listing->HostName(i);
    std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || SameWithoutCase(name, except)) continue;
    std::size_t kept = 0;
    for (std::size_t at = dot + 1; at < name.size() && kept < ext.size(); at++) {
      char c = kAliasChars[static_cast<unsigned char>(name[at])];
      if (c == 0) continue;
      if (c != UpperChar(ext[kept])) break;
      kept++;
    }
    if (kept == ext.size()) count++;
  }
  return kDosOk;
}

char HostDos::CurrentDrive() { return drives_.CurrentDrive(); }
DosStatus HostDos::CurrentDirOfDrive(char drive, ShellString& directory) {
  return drives_.CurrentDirOfDrive(drive, directory);
}
DosStatus HostDos::ChangeDir(const ShellString& path) { return drives_.ChangeDir(path.View()); }

ShellString HostDos::GetEnvVar(const ShellString& name) {
  ShellString wanted = UpperText(FixedString<31>(name.View()));
  std::optional<std::string> value = os::Environment(wanted.View());
  if (!value) return ShellString();
  if (wanted == "PATH") {
    if (!bridgesDir_) bridgesDir_ = os::InstalledBridgesDir();
    std::vector<std::string> tooLong;
    ShellString path(DosPathList(drives_, *value, *bridgesDir_, &tooLong));
    // Once a run: the tools are looked up along PATH three times.
    if (!pathLengthsTold_) {
      pathLengthsTold_ = true;
      for (const std::string& element : tooLong) {
        WriteWrapped(*this, "PATH: " + os::NativePath(element) + ": longer than the 255 characters of a DOS path, left out.");
      }
    }
    return path;
  }
  return ShellString(*value);
}

// Words are counted from 1 over the joined line, not per host argument: with the arguments "a b"
// and "c", word 2 is "b" and word 3 is "c". A number below 1 or past the last word gives an empty
// string.
ShellString HostDos::ArgumentText(int n) {
  std::string line;
  for (const auto& a : args_) {
    if (!line.empty()) line += ' ';
    line += a;
  }
  int word = 0;
  std::size_t i = 0;
  // The casts keep bytes from 0x80 up inside a word; as signed chars they would be negative and
  // pass for blanks.
  while (i < line.size()) {
    while (i < line.size() && static_cast<unsigned char>(line[i]) <= ' ') i++;
    std::size_t start = i;
    while (i < line.size() && static_cast<unsigned char>(line[i]) > ' ') i++;
    if (i > start && ++word == n) return ShellString(std::string_view(line).substr(start, i - start));
  }
  return ShellString();
}

DosStatus HostDos::RunProgram(const ShellString& program, const ShellString& tail) {
  console_.Flush();
  DosStatus status = RunHostProgram(drives_, program.View(), tail.View(), childExit_);
  drives_.BeginCommand();  // the child may have changed any directory
  return status;
}

int HostDos::ChildExitCode() { return childExit_; }

// The bridges lie beside an installed talmex, but a drive mapping may leave
// them outside every drive, and so off the DOS PATH.
void HostDos::ExplainMissingTool() {
  if (!bridgesDir_ || bridgesDir_->empty() || drives_.DosPathOf(*bridgesDir_)) return;
  std::string bridges = os::NativePath(*bridgesDir_);
  WriteWrapped(*this, "The bridges in " + bridges + " lie on no drive, so they are not on the DOS PATH: add T=" +
                          bridges + " to TALMEX_DRIVES.");
}

// A toggle, so calls must come in pairs around a child: the first enters child mode, the second
// leaves it.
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
DosStatus HostDos::InsertBeforeLine(TextFile& file, std::uint32_t line) { return files_.InsertBeforeLine(file, line); }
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
ScreenSize HostDos::Screen() { return {os::TerminalRows(), console_.Width()}; }
void HostDos::Write(std::string_view text) { console_.Write(text); }
void HostDos::EndLine() { console_.EndLine(); }
// The user may have changed the disk meanwhile, from elsewhere.
ShellString HostDos::ReadConsoleLine() {
  ShellString line = console_.ReadTypedLine();
  drives_.BeginCommand();
  return line;
}
void HostDos::Pause(std::uint16_t milliseconds) {
  console_.Pause(milliseconds);
  drives_.BeginCommand();
}

void HostDos::IoFailure(DosStatus error, std::uint32_t location) {
  // Back to the shell's own console mode first, since the report below is written through
  // console_.
  if (childMode_) SwapInterruptVectors();
  char report[64];
  // The high half of location is printed before the colon, the low half after it: error 3 at
  // 0x12340056 reads "Runtime error 003 at 1234:0056."
  std::snprintf(report, sizeof report, "Runtime error %03u at %04X:%04X.", static_cast<unsigned>(error),
                static_cast<unsigned>(location >> 16), static_cast<unsigned>(location & 0xFFFF));
  // A report always starts at the left edge, so a line left unfinished is ended first.
  if (console_.Column() != 0) console_.EndLine();
  console_.Write(report);
  console_.EndLine();
  console_.Exit(error);
}

void HostDos::EndProgram(int exitCode) { console_.Exit(exitCode); }
