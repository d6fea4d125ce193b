#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "dos/dos.h"
#include "host/host_drives.h"

// Text files and files opened for their size, by DOS name; only ordinary
// files are opened, anything else is access denied. Text reading follows
// the DOS rules (0x1A ends the text) and also takes a lone LF as a line end,
// since host text files end their lines that way. What is written to a file
// opened for appending (or inserted in front of a line) reaches the disk
// whole at its close, or not at all: the close then reports the failure.
class TextReader;

class HostFiles {
 public:
  explicit HostFiles(HostDrives& drives);
  ~HostFiles();
  HostFiles(const HostFiles&) = delete;
  HostFiles& operator=(const HostFiles&) = delete;

  DosStatus OpenText(TextFile& file, std::string_view name, TextMode mode);
  DosStatus WriteText(TextFile& file, std::string_view text);
  DosStatus WriteLineEnd(TextFile& file);
  DosStatus ReadLine(TextFile& file, ShellString& line);
  DosStatus ReadChar(TextFile& file, char& c);
  DosStatus AtEnd(TextFile& file, bool& end);
  DosStatus CloseText(TextFile& file);
  // Before anything is written to a file opened for appending: the text
  // goes in front of that line, whole or not at all like an append.
  DosStatus InsertBeforeLine(TextFile& file, std::uint32_t line);

  DosStatus OpenForSize(SizedFile& file, std::string_view name, std::uint16_t recordSize);
  DosStatus FileSizeInRecords(SizedFile& file, std::uint32_t& records);
  DosStatus CloseSized(SizedFile& file);

 private:
  struct Open;
  static constexpr int kSlots = 16;
  DosStatus FreeSlot(int& slot) const;
  Open* OpenOfHandle(int handle, bool sized) const;
  TextReader* Reader(TextFile& file, DosStatus& status);
  DosStatus Close(int& handle, bool sized);

  HostDrives& drives_;
  std::unique_ptr<Open> slots_[kSlots];
};
