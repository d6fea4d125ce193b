/*
 * Checks the bytes ConsoleWriter gathers, the column it tracks, and the CP437 table in both
 * directions. No terminal is needed, as Pending() shows the output as a string and Clear() empties
 * it between steps. Screen() does this for one text with a given encoding and width; tests that
 * check the column or make several calls use a writer of their own.
 */
#include "dos/console_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "dos/cp437.h"

namespace {

std::string Screen(std::string_view text, bool utf8 = false, int width = 80) {
  ConsoleWriter writer;
  writer.SetUtf8(utf8);
  writer.SetWidth(width);
  writer.Write(text);
  return writer.Pending();
}

TEST(ConsoleWriter, AFullRowMovesOnAtOnce) {
  ConsoleWriter writer;
  writer.Write(std::string(80, 'x'));
  writer.EndLine();
  EXPECT_EQ(writer.Pending(), std::string(80, 'x') + "\r\n\r\n");  // the empty line DOS shows

  writer.Clear();
  writer.Write(std::string(79, 'x'));
  EXPECT_EQ(writer.Column(), 79);
  writer.EndLine();
  EXPECT_EQ(writer.Pending(), std::string(79, 'x') + "\r\n");

  writer.Clear();
  // 85 characters fill one row of 80 and leave 5 on the next.
  writer.Write(std::string(85, 'x'));
  EXPECT_EQ(writer.Column(), 5);
  EXPECT_EQ(Screen("abcdefg", false, 3), "abc\r\ndef\r\ng");
}

TEST(ConsoleWriter, ControlCharacters) {
  // A tab fills up to the next multiple of 8: from column 2 it takes six blanks, and "c" then ends
  // at 9. A backspace at column 0 writes nothing, and "\n" alone keeps the column.
  struct Case {
    std::string text, bytes;
    int column;
  } cases[] = {
      {"abc\rd", "abc\rd", 1},
      {"abc\b\bd", "abc\b\bd", 2},
      {"\b\ba", "a", 1},
      {"ab\a", "ab\a", 2},
      {"ab\nc", "ab\nc", 3},
      {"ab\tc", "ab      c", 9},
      // A raw control byte (a name could hold an ESC) never reaches the terminal.
      {"a\x1b[2Jb", "a?[2Jb", 6},
  };
  for (const Case& c : cases) {
    ConsoleWriter writer;
    writer.Write(c.text);
    EXPECT_EQ(writer.Pending(), c.bytes) << c.text;
    EXPECT_EQ(writer.Column(), c.column) << c.text;
  }
}

TEST(ConsoleWriter, ClearScreenWritesTheSequenceAndHomesTheColumn) {
  ConsoleWriter writer;
  writer.Write("abc");
  writer.ClearScreen();
  EXPECT_EQ(writer.Pending(), "abc\x1b[H\x1b[2J");
  EXPECT_EQ(writer.Column(), 0);
}

TEST(ConsoleWriter, Cp437ToUtf8) {
  struct Case {
    std::string text, utf8, bytes;
  } cases[] = {
      {"\x82t\x82", "\xc3\xa9t\xc3\xa9", "\x82t\x82"},
      {"\xc9\xcd\xbb", "\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97", "\xc9\xcd\xbb"},
      {"\x01\x7f", "\xe2\x98\xba\xe2\x8c\x82", "??"},
  };
  // Without UTF-8, bytes from 0x80 up pass unchanged, while 0x01 and 0x7f turn into "?".
  for (const Case& c : cases) {
    EXPECT_EQ(Screen(c.text, true), c.utf8);
    EXPECT_EQ(Screen(c.text, false), c.bytes);
  }
  // A character is one column whatever its UTF-8 length.
  EXPECT_EQ(Screen("\xdb\xdb\xdb" "a", true, 3), "\xe2\x96\x88\xe2\x96\x88\xe2\x96\x88\r\na");
}

TEST(Cp437, Table) {
  struct Case {
    unsigned char c;
    char32_t u;
  } cases[] = {
      {0x01, 0x263A}, {0x1F, 0x25BC}, {0x41, 0x41},   {0x7F, 0x2302}, {0x80, 0x00C7},
      {0x8F, 0x00C5}, {0x9E, 0x20A7}, {0x9F, 0x0192}, {0xA9, 0x2310}, {0xB0, 0x2591},
      {0xBF, 0x2510}, {0xC0, 0x2514}, {0xCF, 0x2567}, {0xD0, 0x2568}, {0xDF, 0x2580},
      {0xE0, 0x03B1}, {0xE1, 0x00DF}, {0xE6, 0x00B5}, {0xEF, 0x2229}, {0xF9, 0x2219},
      {0xFA, 0x00B7}, {0xFC, 0x207F}, {0xFE, 0x25A0}, {0xFF, 0x00A0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp437ToUnicode(c.c), c.u) << int(c.c);
    EXPECT_EQ(UnicodeToCp437(c.u), c.c) << int(c.c);
  }
  // Every byte has a glyph of its own.
  for (int c = 1; c < 256; c++) {
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<unsigned char>(c))), c) << c;
  }
  // The euro sign has no place in CP437, and -1 cannot be mistaken for a byte.
  EXPECT_EQ(UnicodeToCp437(0x20AC), -1);
}

}  // namespace
