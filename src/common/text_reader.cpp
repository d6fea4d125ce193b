/*
 * Reads DOS text through a buffer, one line or character at a time. Peek refills the buffer and
 * shows the next byte without consuming it; the other methods advance past it themselves.
 */
#include "common/text_reader.h"

#include <unistd.h>

#include <cerrno>

namespace {
constexpr int kCtrlZ = 0x1A;
}

// A size of 0 becomes 1, since a read of no bytes would look like the file's end.
TextReader::TextReader(int fd, std::size_t bufferSize)
    : fd_(fd), size_(bufferSize ? bufferSize : 1), buffer_(new unsigned char[size_]) {}

DosStatus TextReader::Peek(int& c) {
  if (pos_ == length_ && !physicalEnd_) {
    ssize_t n;
    do {
      n = read(fd_, buffer_.get(), size_);
    } while (n < 0 && errno == EINTR);
    if (n < 0) return kDosDiskReadError;
    pos_ = 0;
    length_ = static_cast<std::size_t>(n);
    // Once set, no further read is made.
    physicalEnd_ = n == 0;
  }
  c = pos_ < length_ ? buffer_[pos_] : kPhysicalEnd;
  return kDosOk;
}

DosStatus TextReader::ReadLine(ShellString& line) {
  line.Clear();
  int c;
  for (;;) {
    if (DosStatus status = Peek(c)) return status;
    if (c == kPhysicalEnd || c == kCtrlZ) return kDosOk;
    ++pos_;
    if (c == '\n') return kDosOk;
    if (c == '\r') break;
    // Append drops what is beyond the capacity: the rest of a long line is skipped.
    line.Append(static_cast<char>(c));
  }
  // The LF of a CR LF may lie in the next buffer, so Peek fetches it; a lone CR ends the line too.
  if (DosStatus status = Peek(c)) return status;
  if (c == '\n') ++pos_;
  return kDosOk;
}

DosStatus TextReader::ReadChar(char& c) {
  int next;
  if (DosStatus status = Peek(next)) return status;
  if (next == kPhysicalEnd) {
    c = static_cast<char>(kCtrlZ);
    return kDosOk;
  }
  // Unlike in ReadLine, a 0x1A is consumed here.
  ++pos_;
  c = static_cast<char>(next);
  return kDosOk;
}

DosStatus TextReader::AtEnd(bool& end) {
  int next;
  if (DosStatus status = Peek(next)) return status;
  end = next == kPhysicalEnd || next == kCtrlZ;
  return kDosOk;
}
