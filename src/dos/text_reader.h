#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "dos/dos.h"

// Buffered reading of a DOS text file. 0x1A ends the text for line reads
// and the end test; a lone LF ends a line like CR LF. The bytes come from
// the host's file through read, which gives up to want bytes, 0 at the end.
class TextReader {
 public:
  static constexpr std::size_t kDefaultBuffer = 16384;
  using ReadFunction = DosStatus (*)(std::intptr_t file, char* buffer, std::size_t want, std::size_t& got);

  TextReader(std::intptr_t file, ReadFunction read, std::size_t bufferSize = kDefaultBuffer);

  // Up to the first CR, LF or 0x1A or the physical end, cut at the line's
  // capacity; then consumes CR, LF or CR LF. 0x1A stays in place.
  DosStatus ReadLine(ShellString& line);
  // Every byte as it is; at the physical end 0x1A without moving.
  DosStatus ReadChar(char& c);
  DosStatus AtEnd(bool& end);
  // How many bytes the reads so far have taken from the file.
  std::uint64_t Consumed() const { return base_ + pos_; }

 private:
  static constexpr int kPhysicalEnd = -1;
  // The next byte (0..255) or kPhysicalEnd, refilling the buffer as needed.
  DosStatus Peek(int& c);

  std::intptr_t file_;
  ReadFunction read_;
  std::size_t size_;
  std::unique_ptr<unsigned char[]> buffer_;
  std::size_t pos_ = 0, length_ = 0;
  std::uint64_t base_ = 0;  // the file's place of buffer_[0]
  bool physicalEnd_ = false;
};
