#pragma once

#include <cstdint>

#include "dos/shell_string.h"

// Where a search stands, so that FindNext can go on from the entry alone;
// the services fill it, the shell never reads it.
struct SearchState {
  ShellString directory;         // full DOS path of the searched directory
  ShellString pattern;           // the last component
  std::uint8_t mask = 0;
  std::uint32_t next = 0;        // position of the next entry to look at
  std::uint32_t number = 0;      // the services' own mark for the directory, 0 for none
  bool active = false;
};

enum DosAttribute : std::uint8_t {
  kAttrReadOnly = 0x01,
  kAttrHidden = 0x02,
  kAttrSystem = 0x04,
  kAttrVolume = 0x08,
  kAttrDirectory = 0x10,
  kAttrArchive = 0x20,
};

struct FileEntry {
  SearchState search;
  std::uint8_t Attr = 0;
  std::uint32_t Time = 0;   // DOS packed stamp: date high, time low
  std::uint32_t Size = 0;
  // The name the shell shows: a long name whole, else its 8.3 name.
  ShellString Name;
};

struct DosDateTime {
  std::uint16_t Year, Month, Day, Hour, Min, Sec;
};

inline DosDateTime UnpackDosTime(std::uint32_t stamp) {
  std::uint16_t date = static_cast<std::uint16_t>(stamp >> 16);
  std::uint16_t time = static_cast<std::uint16_t>(stamp & 0xFFFF);
  return DosDateTime{static_cast<std::uint16_t>((date >> 9) + 1980),
                     static_cast<std::uint16_t>((date >> 5) & 15),
                     static_cast<std::uint16_t>(date & 31),
                     static_cast<std::uint16_t>(time >> 11),
                     static_cast<std::uint16_t>((time >> 5) & 63),
                     static_cast<std::uint16_t>((time & 31) * 2)};
}
