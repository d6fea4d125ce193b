/*
 * Checks the text helpers of dos/text.h through tables of input and expected output, with the edge
 * values beside the ordinary ones. The helpers return string objects, so each result is copied out
 * of View() for the comparison.
 */
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "dos/text.h"

TEST(Text, UpperTextChangesOnlyAsciiLetters) {
  struct Case {
    const char *text, *upper;
  } cases[] = {
      {"c:\\quake\\my_mod1", "C:\\QUAKE\\MY_MOD1"},
      {"", ""},
      {"list", "LIST"},
      {"List", "LIST"},
      {"LIST", "LIST"},
      {"\x82", "\x82"},
      {"a\x81z{`@[", "A\x81Z{`@["},  // neighbours of the letter ranges stay
  };
  for (const Case& c : cases) EXPECT_EQ(std::string(UpperText(c.text).View()), c.upper) << c.text;
}

TEST(Text, LowerNameChangesOnlyAsciiLetters) {
  // The literal "\x8E" "AZ@[" is split because A is a hex digit: unsplit, the escape would swallow
  // it. Bytes above 0x7F must come back unchanged.
  struct Case {
    const char *text, *lower;
  } cases[] = {
      {"MYMOD2", "mymod2"},
      {"MY_MOD-1", "my_mod-1"},
      {"already lower", "already lower"},
      {"\x8E" "AZ@[", "\x8E" "az@["},
  };
  for (const Case& c : cases) EXPECT_EQ(std::string(LowerName(c.text).View()), c.lower) << c.text;
}

TEST(Text, LastPathPartTakesWhatFollowsTheLastBackslash) {
  struct Case {
    const char *path, *last;
  } cases[] = {
      {"C:\\QUAKE\\MYMOD", "MYMOD"},
      {"\\MYMOD", "MYMOD"},
      {"C:\\QUAKE\\A\\B", "B"},
      {"C:\\", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(std::string(LastPathPart(c.path).View()), c.last) << c.path;
  // The name the game gets behind -game.
  EXPECT_EQ(std::string(LowerName(LastPathPart("C:\\QUAKE\\CTF2")).View()), "ctf2");
}

// Two digits are a minimum, not a limit: 9 becomes "09", while 100 and 65535 keep all their
// digits.
TEST(Text, TwoDigitsPadsSingleDigitsOnly) {
  struct Case {
    std::uint16_t number;
    std::string text;
  } cases[] = {
      {0, "00"}, {9, "09"}, {10, "10"}, {59, "59"}, {100, "100"}, {65535, "65535"},
  };
  for (const Case& c : cases) EXPECT_EQ(std::string(TwoDigits(c.number).View()), c.text) << c.number;
}

// INT64_MIN is in the table because its magnitude does not fit in int64_t, so negating it before
// printing would overflow.
TEST(Text, NumberTextTakesSignedAndUnsigned32BitNumbers) {
  struct Case {
    std::int64_t number;
    const char* text;
  } cases[] = {
      {0, "0"}, {7, "7"}, {-1, "-1"}, {2147483647, "2147483647"}, {-2147483648LL, "-2147483648"},
      {2147483648LL, "2147483648"}, {4294967295LL, "4294967295"}, {INT64_MIN, "-9223372036854775808"},
  };
  for (const Case& c : cases) EXPECT_EQ(std::string(NumberText(c.number).View()), c.text) << c.number;
}

TEST(Text, LongTextsKeepTheirLength) {
  std::string qs(255, 'q');
  ShellString text = std::string_view(qs);
  EXPECT_EQ(UpperText(text).Length(), 255u);
  EXPECT_EQ(std::string(UpperText(text).View()), std::string(255, 'Q'));
  // Lowering the raised text must give back all 255 characters, compared as ShellString objects.
  EXPECT_EQ(LowerName(UpperText(text)), text);
}
