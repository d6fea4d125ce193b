#pragma once

#include <optional>
#include <string>
#include <vector>

#include "dos/dos.h"
#include "host/host_console.h"
#include "host/host_drives.h"
#include "host/host_files.h"
#include "host/os_console.h"

// The DOS services realised on a host with long names (POSIX or Windows),
// over the system calls of host/os_*.h.
class HostDos final : public DosServices {
 public:
  // Reads TALMEX_DRIVES and the working directory; ends the process with
  // exit code 2 and a line on stderr when they cannot be mapped.
  HostDos(int argc, char** argv);
  // For a program the shell starts in one of its directories (a bridge):
  // the drives of TALMEX_DRIVES as the shell has them, else the host's own
  // where those do not hold the working directory. Never ends the process;
  // Mapped() says whether the working directory lies on a drive.
  struct ChildOfShell {};
  explicit HostDos(ChildOfShell);
  bool Mapped() const { return mapped_; }
  // The host path a DOS name leads to, the last component as the host
  // spells a new name where only it is missing; nothing otherwise.
  std::optional<std::string> HostPathOf(std::string_view dosName);
  // After a child that may have changed any directory.
  void ChildEnded() { drives_.BeginCommand(); }
  // A host path as the shell names it (C:\QUAKE\PROGS.DAT).
  std::optional<std::string> DosPathOf(const std::string& hostPath) { return drives_.DosPathOf(hostPath); }

  DosStatus FindFirst(const ShellString& pattern, std::uint8_t mask, FileEntry& entry) override;
  DosStatus FindNext(FileEntry& entry) override;
  DosStatus MayHoldDirectories(const ShellString& directory, bool& may) override;
  DosStatus MayHoldExtension(const ShellString& directory, std::string_view ext, std::string_view except,
                             int& count, bool& directories) override;
  char CurrentDrive() override;
  DosStatus CurrentDirOfDrive(char drive, ShellString& directory) override;
  DosStatus ChangeDir(const ShellString& path) override;
  ShellString GetEnvVar(const ShellString& name) override;
  ShellString ArgumentText(int n) override;
  DosStatus RunProgram(const ShellString& program, const ShellString& tail) override;
  int ChildExitCode() override;
  void SwapInterruptVectors() override;
  void ExplainMissingTool() override;

  DosStatus OpenText(TextFile& file, const ShellString& name, TextMode mode) override;
  DosStatus WriteText(TextFile& file, std::string_view text) override;
  DosStatus WriteLineEnd(TextFile& file) override;
  DosStatus ReadLine(TextFile& file, ShellString& line) override;
  DosStatus ReadChar(TextFile& file, char& c) override;
  DosStatus AtEnd(TextFile& file, bool& end) override;
  DosStatus CloseText(TextFile& file) override;
  DosStatus InsertBeforeLine(TextFile& file, std::uint32_t line) override;
  DosStatus OpenForSize(SizedFile& file, const ShellString& name, std::uint16_t recordSize) override;
  DosStatus FileSizeInRecords(SizedFile& file, std::uint32_t& records) override;
  DosStatus CloseSized(SizedFile& file) override;

  void SetBreakCheck(bool on) override;
  void ClearScreen() override;
  ScreenSize Screen() override;
  void Write(std::string_view text) override;
  void EndLine() override;
  ShellString ReadConsoleLine() override;
  void Pause(std::uint16_t milliseconds) override;

  [[noreturn]] void IoFailure(DosStatus error, std::uint32_t location) override;
  [[noreturn]] void EndProgram(int exitCode) override;

  // Starts the console; called once the command line has been looked at.
  void StartConsole();

 private:
  HostDrives drives_;
  HostFiles files_{drives_};
  HostConsole console_;
  std::vector<std::string> args_;
  int childExit_ = 0;
  bool childMode_ = false;
  std::optional<std::string> bridgesDir_;  // looked up at the first PATH
  bool pathLengthsTold_ = false;
  bool mapped_ = true;
};
