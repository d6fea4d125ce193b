#include "dos/console_writer.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "dos/cp437.h"

namespace {

// How many of the first bytes, up to limit, are printable ASCII: eight at
// a time, as a screen is written again at every menu pass.
std::size_t PlainBytes(const char* text, std::size_t limit) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u, kHigh = 0x80 * kOnes;
  std::size_t n = 0;
  for (; n + 8 <= limit; n += 8) {
    std::uint64_t chunk;
    std::memcpy(&chunk, text + n, 8);
    // Per byte, on its low seven bits (no carry reaches the next byte):
    // the top bit of low + 0x60 is set from 0x20 on, that of low + 1 from
    // 0x7F on.
    std::uint64_t low = chunk & ~kHigh;
    std::uint64_t plain = (low + 0x60 * kOnes) & ~(low + kOnes) & ~chunk & kHigh;
    if (plain != kHigh) {
      std::uint64_t other = ~plain & kHigh;
      if constexpr (std::endian::native == std::endian::little) return n + std::countr_zero(other) / 8;
      break;
    }
  }
  for (; n < limit; n++) {
    unsigned char c = static_cast<unsigned char>(text[n]);
    if (c < 0x20 || c >= 0x7F) break;
  }
  return n;
}

}  // namespace

void ConsoleWriter::Write(std::string_view cp437) {
  std::size_t at = 0;
  while (at < cp437.size()) {
    // Plain printable bytes that end before the last column go as they
    // are, in one piece: most of what the shell writes.
    std::size_t room = column_ + 1 < width_ ? static_cast<std::size_t>(width_ - column_ - 1) : 0;
    std::size_t run = PlainBytes(cp437.data() + at, std::min(room, cp437.size() - at));
    if (run == 0) {
      Put(static_cast<unsigned char>(cp437[at++]));
      continue;
    }
    out_.append(cp437.substr(at, run));
    column_ += static_cast<int>(run);
    at += run;
  }
}

void ConsoleWriter::Put(unsigned char c) {
  switch (c) {
    case '\r':
      out_ += '\r';
      column_ = 0;
      return;
    case '\n':
    case '\a':
      out_ += static_cast<char>(c);
      return;
    case '\b':
      if (column_ > 0) {
        out_ += '\b';
        column_--;
      }
      return;
    case '\t':
      do PutGlyph(' ');
      while (column_ % 8 != 0);
      return;
    default:
      PutGlyph(c);
  }
}

void ConsoleWriter::PutGlyph(unsigned char c) {
  if (utf8_ && (c >= 0x80 || c < 0x20 || c == 0x7F)) {
    AppendUtf8(out_, Cp437ToUnicode(c));
  } else if (c < 0x20 || c == 0x7F) {
    // A raw control byte from a file name could steer the terminal.
    out_ += '?';
  } else {
    out_ += static_cast<char>(c);
  }
  // DOS moves to the next row as soon as the last column is filled; the
  // terminal would wait for the next character, and a line end right after
  // a full row would then give no empty line.
  if (++column_ >= width_) EndLine();
}

void ConsoleWriter::EndLine() {
  out_ += "\r\n";
  column_ = 0;
}

void ConsoleWriter::ClearScreen() {
  out_ += "\x1b[H\x1b[2J";
  column_ = 0;
}

void ConsoleWriter::EraseBack() {
  if (column_ > 0) {
    out_ += "\b \b";
    column_--;
    return;
  }
  // The character sits in the last column of the row above. Writing the
  // blank there leaves the terminal waiting to wrap, so the cursor is put
  // back on that column once more.
  std::string toLast = "\x1b[" + std::to_string(width_) + "G";
  out_ += "\x1b[A" + toLast + " " + toLast;
  column_ = width_ - 1;
}
