#pragma once

#include <cstdint>
#include <string_view>

#include "dos/file_entry.h"
#include "dos/shell_string.h"

// The most of a command tail DOS hands a program.
inline constexpr std::size_t kTailCapacity = 126;

// 0 for success, otherwise the DOS error number.
using DosStatus = std::uint16_t;

enum DosError : DosStatus {
  kDosOk = 0,
  kDosFileNotFound = 2,
  kDosPathNotFound = 3,
  kDosTooManyOpenFiles = 4,
  kDosAccessDenied = 5,
  kDosInvalidHandle = 6,
  kDosNotEnoughMemory = 8,
  kDosBadFormat = 11,
  kDosInvalidDrive = 15,
  kDosNoMoreFiles = 18,
  kDosGeneralFailure = 31,
  kDosDiskReadError = 100,
  kDosDiskWriteError = 101,
};

struct ScreenSize {
  int rows = 0;
  int columns = 80;
};

enum class TextMode { kRead, kCreate, kAppend };

// Handles to open files; the services own what stands behind them.
struct TextFile {
  int handle = -1;
};
struct SizedFile {
  int handle = -1;
};

// The DOS file, process and console services the shell stands on. The
// shell's logic sees nothing of the system below but this.
class DosServices {
 public:
  virtual ~DosServices() = default;

  // Directory searches: DOS 8.3 matching against DOS names, DOS mask rules.
  virtual DosStatus FindFirst(const ShellString& pattern, std::uint8_t mask, FileEntry& entry) = 0;
  virtual DosStatus FindNext(FileEntry& entry) = 0;
  // Whether the directory may hold directories: false only where it holds
  // none, told without a search of it.
  virtual DosStatus MayHoldDirectories(const ShellString& directory, bool& may) = 0;
  // At most how many names of the directory a search for *.ext may find,
  // leaving out a name equal to except without regard to case: told from
  // the names alone, without a search (0 means a search finds none); and
  // directories as MayHoldDirectories tells it, from the same look.
  virtual DosStatus MayHoldExtension(const ShellString& directory, std::string_view ext, std::string_view except,
                                     int& count, bool& directories) = 0;

  virtual char CurrentDrive() = 0;  // 'A' to 'Z'
  // The current directory of a drive, without drive and without leading
  // backslash ("QUAKE\MYMOD", empty at the root); 15 for a missing drive.
  virtual DosStatus CurrentDirOfDrive(char drive, ShellString& directory) = 0;
  virtual DosStatus ChangeDir(const ShellString& path) = 0;

  virtual ShellString GetEnvVar(const ShellString& name) = 0;
  virtual ShellString ArgumentText(int n) = 0;

  virtual DosStatus RunProgram(const ShellString& program, const ShellString& tail) = 0;
  // The exit code of the program RunProgram last ran, 0 where it did not
  // start; a host's code wider than DOS's byte is kept whole, so that no
  // failure reads as success.
  virtual int ChildExitCode() = 0;
  virtual void SwapInterruptVectors() = 0;
  // Before the shell reports that it found no compiler or no editor: one
  // line on what of the host's set-up kept the tools off PATH, if anything.
  virtual void ExplainMissingTool() = 0;

  // Text files.
  virtual DosStatus OpenText(TextFile& file, const ShellString& name, TextMode mode) = 0;
  virtual DosStatus WriteText(TextFile& file, std::string_view text) = 0;
  virtual DosStatus WriteLineEnd(TextFile& file) = 0;
  virtual DosStatus ReadLine(TextFile& file, ShellString& line) = 0;
  virtual DosStatus ReadChar(TextFile& file, char& c) = 0;
  virtual DosStatus AtEnd(TextFile& file, bool& end) = 0;
  virtual DosStatus CloseText(TextFile& file) = 0;
  // What is then written to a file opened for appending goes in front of
  // its line number `line` (from 0, lines as ReadLine reads them), the
  // rest of the file behind it; past the last line it is an append.
  virtual DosStatus InsertBeforeLine(TextFile& file, std::uint32_t line) = 0;

  // Files opened only to learn their size; opened for reading.
  virtual DosStatus OpenForSize(SizedFile& file, const ShellString& name, std::uint16_t recordSize) = 0;
  virtual DosStatus FileSizeInRecords(SizedFile& file, std::uint32_t& records) = 0;
  virtual DosStatus CloseSized(SizedFile& file) = 0;

  // Console.
  virtual void SetBreakCheck(bool on) = 0;
  virtual void ClearScreen() = 0;
  virtual void Write(std::string_view text) = 0;
  virtual void EndLine() = 0;
  virtual ShellString ReadConsoleLine() = 0;
  virtual void Pause(std::uint16_t milliseconds) = 0;
  // Rows and columns of the screen; no rows where output is no screen
  // (a file, a pipe), which then takes text of any length.
  virtual ScreenSize Screen() = 0;

  // Ends the run with the report "Runtime error nnn at xxxx:xxxx.".
  [[noreturn]] virtual void IoFailure(DosStatus error, std::uint32_t location) = 0;
  [[noreturn]] virtual void EndProgram(int exitCode) = 0;
};

// Every file operation and change of directory is checked at once; the
// location tells the call sites apart in the report.
inline void Check(DosServices& dos, DosStatus status, std::uint32_t location) {
  if (status != kDosOk) dos.IoFailure(status, location);
}
