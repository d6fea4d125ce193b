// Console line editor: raw key bytes (escape sequences, UTF-8, every
// control character) into the DOS line editor with its echo in a console
// writer. Byte 0 chooses UTF-8 (bit 0), Esc time-outs (bit 2) and window
// resizes (bit 3); byte 1 the width; byte 2 the prompt's length; the rest are keys.
#include <cstdint>
#include <string>

#include "dos/console_writer.h"
#include "dos/line_editor.h"
#include "fuzz_support.h"

namespace {

constexpr unsigned char kTimeOutMark = 0xFE;  // with time-outs on: nothing came within the wait
constexpr unsigned char kResizeMark = 0xFF;   // with resizes on: the next byte is a new width

bool ValidUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t more;
    if (c < 0x80) {
      more = 0;
    } else if (c >= 0xC2 && c < 0xE0) {
      more = 1;
    } else if (c >= 0xE0 && c < 0xF0) {
      more = 2;
    } else if (c >= 0xF0 && c < 0xF5) {
      more = 3;
    } else {
      return false;
    }
    if (more > 0 && i + more >= s.size()) return false;
    for (std::size_t k = 1; k <= more; k++) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    i += more + 1;
  }
  return true;
}

// The echo may steer the terminal only with the editor's own moves: CR, LF,
// backspace, cursor up and cursor to a column. Nothing typed reaches the
// terminal as a control byte.
void CheckEcho(std::string_view out, bool utf8, const std::string& shown) {
  for (std::size_t i = 0; i < out.size(); i++) {
    unsigned char c = static_cast<unsigned char>(out[i]);
    if (c == 0x1B) {
      std::size_t j = i + 1;
      FUZZ_CHECK(j < out.size() && out[j] == '[', "bare Esc in the echo of " + shown);
      j++;
      while (j < out.size() && out[j] >= '0' && out[j] <= '9') j++;
      FUZZ_CHECK(j < out.size() && (out[j] == 'G' || (out[j] == 'A' && j == i + 2)),
                 "echo sends " + fuzz::Shown(out.substr(i, 12)) + " for " + shown);
      i = j;
      continue;
    }
    FUZZ_CHECK(c >= 0x20 || c == '\r' || c == '\n' || c == '\b',
               "control byte " + std::to_string(c) + " in the echo of " + shown);
    FUZZ_CHECK(c != 0x7F, "DEL in the echo of " + shown);
  }
  if (utf8) FUZZ_CHECK(ValidUtf8(out), "echo not UTF-8: " + fuzz::Shown(out) + " for " + shown);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  bool utf8 = data[0] & 1;
  bool timeOuts = data[0] & 4;
  bool resizes = data[0] & 8;
  int width = data[1] + 1;
  std::string prompt(data[2], 'p');
  std::string shown = fuzz::Shown(std::string_view(reinterpret_cast<const char*>(data), size));

  ConsoleWriter screen;
  screen.SetUtf8(utf8);
  screen.SetWidth(width);
  LineEditor editor;
  editor.SetUtf8(utf8);

  bool widthChanged = false;
  int start = 0;
  auto beginLine = [&] {
    screen.Write(prompt);
    start = screen.Column();
    widthChanged = false;
    editor.Begin();
  };
  beginLine();

  bool lastCrLost = false;
  int lines = 0;
  auto feed = [&](unsigned char b) {
    LineEditor::Step step = editor.Feed(b, screen);
    CheckEcho(screen.Pending(), utf8, shown);
    screen.Clear();
    FUZZ_CHECK(editor.Line().Length() <= LineEditor::kMaxLength, shown);
    FUZZ_CHECK(screen.Column() >= 0 && screen.Column() < screen.Width(),
               "column " + std::to_string(screen.Column()) + " of " + std::to_string(screen.Width()) + " for " + shown);
    if (step == LineEditor::Step::kBreak) {
      FUZZ_CHECK(b == 0x03, "break on byte " + std::to_string(b) + " for " + shown);
      beginLine();
      return step;
    }
    if (step == LineEditor::Step::kDone) {
      FUZZ_CHECK(b == '\r' || b == '\n', "line ended by byte " + std::to_string(b) + " for " + shown);
      FUZZ_CHECK(screen.Column() == 0, "Enter left the cursor inside a row for " + shown);
      FUZZ_CHECK(editor.Template() == editor.Line(), shown);
      lines++;
      lastCrLost = false;
      beginLine();
      return step;
    }
    // Every character of the line takes one column of the echo.
    if (!widthChanged) {
      FUZZ_CHECK(screen.Column() == static_cast<int>((start + editor.Line().Length()) % screen.Width()),
                 "column " + std::to_string(screen.Column()) + " for a line of " +
                     std::to_string(editor.Line().Length()) + " behind column " + std::to_string(start) + " in " +
                     shown);
    }
    // Enter may be the last byte of a key's escape sequence, never twice.
    if (b == '\r') {
      FUZZ_CHECK(!lastCrLost, "two Enters in a row did not end the line: " + shown);
      lastCrLost = true;
    } else {
      lastCrLost = false;
    }
    return step;
  };

  for (std::size_t i = 3; i < size; i++) {
    unsigned char b = data[i];
    if (timeOuts && b == kTimeOutMark) {
      if (editor.AwaitingEscape()) editor.EscapeTimedOut(screen);
      CheckEcho(screen.Pending(), utf8, shown);
      screen.Clear();
      continue;
    }
    if (resizes && b == kResizeMark && i + 1 < size) {
      screen.SetWidth(data[++i] + 1);
      widthChanged = true;
      continue;
    }
    feed(b);
  }
  // Enter always ends the line at last.
  int before = lines;
  feed('\r');
  feed('\r');
  FUZZ_CHECK(lines > before, "the line never ended: " + shown);
  return 0;
}
