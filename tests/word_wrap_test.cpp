#include <cstddef>
#include <string>

#include <gtest/gtest.h>

#include "dos/word_wrap.h"

TEST(WordWrap, WrapPointBreaksBetweenWordsThenAfterAPathPartThenCuts) {
  struct Case {
    const char* text;
    std::size_t width, point;
  } cases[] = {
      {"", 10, 0},
      {"fits", 10, 4},
      {"exactly10!", 10, 10},
      {"one two three", 10, 7},         // before the blank that follows "two"
      {"abcdefghij klm", 10, 10},       // a blank just past a full line
      {"abc defghijklmnop", 10, 3},
      {"a  b cdefghijklm", 10, 4},      // the last of several blanks
      {" abcdefghijklmn", 10, 10},      // a leading blank alone ends no line
      {"C:\\QUAKE\\FROGBOT\\PROGS.DAT", 10, 9},   // after the backslash
      {"/tmp/quake/id1/progs.dat", 12, 11},       // a slash serves too
      {"abcdefghi\\jk", 10, 10},        // a separator at the last column ends the line
      {"abcdefghij\\k", 10, 10},        // one at index width is not before it: cut
      {"see C:\\QUAKE\\FROGBOT", 12, 3},          // a blank wins over a later backslash
      {"averyveryverylongword", 8, 8},  // cut where nothing else breaks
      {"anything at all", 0, 15},       // no limit
  };
  for (const Case& c : cases) EXPECT_EQ(WrapPoint(c.text, c.width), c.point) << '"' << c.text << "\" in " << c.width;
}
