#pragma once

#include <string>
#include <string_view>

// Turns the shell's CP437 text into terminal bytes and keeps the DOS cursor
// column. It only collects bytes; the host console sends them.
class ConsoleWriter {
 public:
  // A narrower window leaves the cursor in its last column.
  void SetWidth(int width) {
    width_ = width > 0 ? width : 80;
    if (column_ >= width_) column_ = width_ - 1;
  }
  void SetUtf8(bool utf8) { utf8_ = utf8; }
  bool Utf8() const { return utf8_; }
  int Width() const { return width_; }
  int Column() const { return column_; }
  // Where someone else (a child program) left the cursor.
  void SetColumn(int column) { column_ = column; }

  void Write(std::string_view cp437);
  void Put(unsigned char c);
  void EndLine();
  void ClearScreen();
  // Erases the character left of the cursor and leaves the cursor on its
  // place, also when it stands at the end of the row above.
  void EraseBack();

  const std::string& Pending() const { return out_; }
  void Clear() { out_.clear(); }

 private:
  void PutGlyph(unsigned char c);

  std::string out_;
  int width_ = 80;
  int column_ = 0;
  bool utf8_ = false;
};
