#pragma once

#include <string>
#include <string_view>

// Code page 437, the DOS console's character set, against Unicode.

// The glyph a CP437 byte shows on the DOS screen; the bytes 0x01-0x1F and
// 0x7F have the pictures the video adapter draws for them, 0x00 is blank.
char32_t Cp437ToUnicode(unsigned char c);

// The CP437 byte of a character, or -1 when the code page has none.
int UnicodeToCp437(char32_t u);

void AppendUtf8(std::string& out, char32_t u);

// A name in the console's code page as a UTF-8 host spells it: the bytes
// from 0x80 up become their letters, everything below stays as it is.
std::string Cp437NameToUtf8(std::string_view name);

// Decodes UTF-8 a byte at a time. Feed returns the character a byte
// completes, or -1 while a sequence is open or when it was malformed.
// A byte below 0x80 always comes back as itself, dropping an open sequence,
// so a control key is never lost inside a broken character.
class Utf8Decoder {
 public:
  int Feed(unsigned char b);
  bool Pending() const { return need_ > 0; }
  void Reset() { need_ = 0; }

 private:
  char32_t code_ = 0;
  char32_t min_ = 0;
  int need_ = 0;
};
