#include "dos/line_editor.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Typed {
  std::string line;
  std::string echo;
  LineEditor::Step step = LineEditor::Step::kMore;
};

// Feeds keys until the line ends (or the keys do).
Typed Type(LineEditor& editor, ConsoleWriter& screen, std::string_view keys) {
  screen.Clear();
  editor.Begin();
  Typed typed;
  for (char k : keys) {
    typed.step = editor.Feed(static_cast<unsigned char>(k), screen);
    if (typed.step != LineEditor::Step::kMore) break;
  }
  typed.line = std::string(editor.Line().View());
  typed.echo = screen.Pending();
  return typed;
}

Typed TypeFresh(std::string_view keys, bool utf8 = false) {
  LineEditor editor;
  editor.SetUtf8(utf8);
  ConsoleWriter screen;
  screen.SetUtf8(utf8);
  return Type(editor, screen, keys);
}

TEST(LineEditor, EditingKeys) {
  struct Case {
    std::string keys, line, echo;
  } cases[] = {
      {"abc\r", "abc", "abc\r\n"},
      {"abc\n", "abc", "abc\r\n"},
      {"ab\x7f" "c\r", "ac", "ab\b \bc\r\n"},
      {"ab\b\r", "a", "ab\b \b\r\n"},
      {"ab\x13\r", "a", "ab\b \b\r\n"},
      {"\x7f" "a\r", "a", "a\r\n"},
      {"ab\x01" "c\r", "c", "ab\b \b\b \bc\r\n"},
      // Esc followed by an ordinary key: the Esc clears, the key counts.
      {"ab\x1bx\r", "x", "ab\b \b\b \bx\r\n"},
      {"ab\x1b\x1b[Ac\r", "c", "ab\b \b\b \bc\r\n"},
      // Cursor and function keys are swallowed whole.
      {"ab\x1b[Ac\r", "abc", "abc\r\n"},
      {"ab\x1b[1;5Cc\r", "abc", "abc\r\n"},
      {"ab\x1b[15~c\r", "abc", "abc\r\n"},
      {"ab\x1bOPc\r", "abc", "abc\r\n"},
      {"ab\x1bOAc\r", "abc", "abc\r\n"},
      {"ab\x1b[[Ac\r", "abc", "abc\r\n"},
      // A sequence broken off by Enter still ends the line.
      {"ab\x1b[\r", "ab", "ab\r\n"},
      // Control characters are ignored, but for Ctrl-C (below).
      {std::string("a\x1a\x1c\x00\x02\x0f\x16\tb\r", 10), "ab", "ab\r\n"},
      {"\x82\xdb\r", "\x82\xdb", "\x82\xdb\r\n"},
  };
  for (const Case& c : cases) {
    Typed typed = TypeFresh(c.keys);
    EXPECT_EQ(typed.step, LineEditor::Step::kDone) << c.keys;
    EXPECT_EQ(typed.line, c.line) << c.keys;
    EXPECT_EQ(typed.echo, c.echo) << c.keys;
  }
}

TEST(LineEditor, LoneEscClearsWhenNothingFollows) {
  LineEditor editor;
  ConsoleWriter screen;
  Typed typed = Type(editor, screen, "ab\x1b");
  ASSERT_TRUE(editor.AwaitingEscape());
  editor.EscapeTimedOut(screen);
  EXPECT_FALSE(editor.AwaitingEscape());
  EXPECT_EQ(editor.Line(), "");
  EXPECT_EQ(screen.Pending(), "ab\b \b\b \b");
  editor.Feed('z', screen);
  EXPECT_EQ(editor.Line(), "z");
}

// Ctrl-C is the way out of every prompt: also of an empty line, a full
// one and a half-typed escape sequence, and also in UTF-8.
TEST(LineEditor, CtrlCBreaksOffTheLine) {
  for (bool utf8 : {false, true}) {
    for (const std::string& keys : {std::string("\x03"), std::string("ab\x03"), std::string(130, 'x') + "\x03",
                                    std::string("ab\x1b\x03")}) {
      Typed typed = TypeFresh(keys, utf8);
      EXPECT_EQ(typed.step, LineEditor::Step::kBreak) << keys << " utf8 " << utf8;
    }
  }
}

TEST(LineEditor, CrLfIsOneEnter) {
  struct Case {
    std::string first, second, line;
    LineEditor::Step step;
  } cases[] = {
      {"a\r", "\nb\r", "b", LineEditor::Step::kDone},
      {"a\r", "\n", "", LineEditor::Step::kMore},
      {"a\r", "\r", "", LineEditor::Step::kDone},
      {"a\n", "\n", "", LineEditor::Step::kDone},
      {"a\r", "x\n", "x", LineEditor::Step::kDone},
  };
  for (const Case& c : cases) {
    LineEditor editor;
    ConsoleWriter screen;
    Type(editor, screen, c.first);
    Typed typed = Type(editor, screen, c.second);
    EXPECT_EQ(typed.line, c.line) << c.first << "|" << c.second;
    EXPECT_EQ(typed.step, c.step) << c.first << "|" << c.second;
  }
}

TEST(LineEditor, At126CharactersFurtherOnesAreIgnored) {
  Typed typed = TypeFresh(std::string(130, 'x') + "\r");
  EXPECT_EQ(typed.line, std::string(126, 'x'));
  EXPECT_EQ(typed.echo, std::string(80, 'x') + "\r\n" + std::string(46, 'x') + "\r\n");

  typed = TypeFresh(std::string(130, 'x') + "\x7fyz\r");
  EXPECT_EQ(typed.line, std::string(125, 'x') + "y");
}

TEST(LineEditor, RecallFromTheLastLine) {
  struct Case {
    std::string keys, line;
  } cases[] = {
      {"\x04\x04\r", "he"},
      {"\x06\r", "hello"},
      {"J\x06\r", "Jello"},
      {"\x04\x06\r", "hello"},
      {"hel\x7f\x7f\x06\r", "hello"},
      {"help me\x04\x06\r", "help me"},
      {"\x06\x04\r", "hello"},
  };
  for (const Case& c : cases) {
    LineEditor editor;
    ConsoleWriter screen;
    Type(editor, screen, "hello\r");
    Typed typed = Type(editor, screen, c.keys);
    EXPECT_EQ(typed.line, c.line) << c.keys;
  }
}

TEST(LineEditor, TheEnteredLineBecomesTheTemplate) {
  LineEditor editor;
  ConsoleWriter screen;
  Type(editor, screen, "hello\r");
  Type(editor, screen, "J\x06\r");
  EXPECT_EQ(Type(editor, screen, "\x06\r").line, "Jello");
  Type(editor, screen, "\r");
  EXPECT_EQ(Type(editor, screen, "\x06\r").line, "");

  Type(editor, screen, std::string(126, 'q') + "\r");
  EXPECT_EQ(Type(editor, screen, "ab\x06\r").line, "ab" + std::string(124, 'q'));
}

TEST(LineEditor, Utf8KeysBecomeCp437) {
  struct Case {
    std::string keys, line, echo;
  } cases[] = {
      {"\xc3\xa9t\xc3\xa9\r", "\x82t\x82", "\xc3\xa9t\xc3\xa9\r\n"},
      {"\xe2\x94\x80\xe2\x96\x88\r", "\xc4\xdb", "\xe2\x94\x80\xe2\x96\x88\r\n"},
      // Outside the code page, or a picture of a control byte: not typed.
      {"a\xe2\x82\xac\xe2\x98\xba" "b\r", "ab", "ab\r\n"},
      // Broken and overlong forms are dropped; the byte that breaks in counts.
      {"\xc3" "a\r", "a", "a\r\n"},
      {"\xa9\xc1\xa9\xe0\x83\xa9" "b\r", "b", "b\r\n"},
      {"\xc3\x1b[Ax\r", "x", "x\r\n"},
      {"\xc3\xa9\x7f\r", "", "\xc3\xa9\b \b\r\n"},
  };
  for (const Case& c : cases) {
    Typed typed = TypeFresh(c.keys, true);
    EXPECT_EQ(typed.step, LineEditor::Step::kDone) << c.keys;
    EXPECT_EQ(typed.line, c.line) << c.keys;
    EXPECT_EQ(typed.echo, c.echo) << c.keys;
  }
}

TEST(LineEditor, ErasingAcrossAWrappedRow) {
  LineEditor editor;
  ConsoleWriter screen;
  screen.SetWidth(10);
  screen.Write("> ");
  Type(editor, screen, "abcdefghi");
  EXPECT_EQ(screen.Pending(), "abcdefgh\r\ni");
  screen.Clear();
  editor.Feed(0x7f, screen);  // i, at the start of the second row
  editor.Feed(0x7f, screen);  // h, in the last column of the first
  EXPECT_EQ(screen.Pending(), "\b \b\x1b[A\x1b[10G \x1b[10G");
  EXPECT_EQ(screen.Column(), 9);
  screen.Clear();
  editor.Feed('Z', screen);
  editor.Feed('\r', screen);
  EXPECT_EQ(screen.Pending(), "Z\r\n\r\n");
  EXPECT_EQ(editor.Line(), "abcdefgZ");

  // Clearing the line walks back over the row end the same way.
  screen.Clear();
  screen.Write("> ");
  Type(editor, screen, "abcdefghi\x01");
  EXPECT_EQ(screen.Pending(), "abcdefgh\r\ni\b \b\x1b[A\x1b[10G \x1b[10G\b \b\b \b\b \b\b \b\b \b\b \b\b \b");
  EXPECT_EQ(screen.Column(), 2);
}

}  // namespace
