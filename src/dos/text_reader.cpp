#include "dos/text_reader.h"

namespace {
constexpr int kCtrlZ = 0x1A;
}

TextReader::TextReader(std::intptr_t file, ReadFunction read, std::size_t bufferSize)
    : file_(file), read_(read), size_(bufferSize ? bufferSize : 1), buffer_(new unsigned char[size_]) {}

DosStatus TextReader::Peek(int& c) {
  if (pos_ == length_ && !physicalEnd_) {
    std::size_t n = 0;
    if (read_(file_, reinterpret_cast<char*>(buffer_.get()), size_, n) != kDosOk) return kDosDiskReadError;
    base_ += length_;
    pos_ = 0;
    length_ = n;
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
