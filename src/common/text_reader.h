#pragma once

#include <cstddef>
#include <memory>

#include "common/dos.h"

// Buffered reading of a DOS text file from a host descriptor. 0x1A ends the
// text for line reads and the end test; a lone LF ends a line like CR LF.
class TextReader {
 public:
  static constexpr std::size_t kDefaultBuffer = 16384;

  explicit TextReader(int fd, std::size_t bufferSize = kDefaultBuffer);

  // Up to the first CR, LF or 0x1A or the physical end, cut at the line's
  // capacity; then consumes CR, LF or CR LF. 0x1A stays in place.
  DosStatus ReadLine(ShellString& line);
  // Every byte as it is; at the physical end 0x1A without moving.
  DosStatus ReadChar(char& c);
  DosStatus AtEnd(bool& end);

 private:
  static constexpr int kPhysicalEnd = -1;
  // The next byte (0..255) or kPhysicalEnd, refilling the buffer as needed.
  DosStatus Peek(int& c);

  int fd_;
  std::size_t size_;
  std::unique_ptr<unsigned char[]> buffer_;
  std::size_t pos_ = 0, length_ = 0;
  bool physicalEnd_ = false;
};
