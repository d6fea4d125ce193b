// Console writer wrap: random text, widths and line ends. Byte 0 chooses
// UTF-8 and whether the width may change on the way; byte 1 the width; the
// rest is a stream of characters and operations (see the marks below).
#include <cstdint>
#include <string>

#include "dos/console_writer.h"
#include "fuzz_support.h"

namespace {

constexpr unsigned char kLiteral = 0xF0;    // the next byte is a character, whatever it is
constexpr unsigned char kEndLine = 0xF1;
constexpr unsigned char kEraseBack = 0xF2;
constexpr unsigned char kWriteRun = 0xF3;   // next byte n, then n characters in one Write
constexpr unsigned char kClear = 0xF4;
constexpr unsigned char kSetWidth = 0xF5;   // next byte + 1 is the new width, when enabled

bool IsGlyph(unsigned char c) { return c != '\r' && c != '\n' && c != '\a' && c != '\b' && c != '\t'; }

struct Run {
  ConsoleWriter screen;
  std::string shown;
  bool utf8 = false;

  void CheckRange() {
    FUZZ_CHECK(screen.Column() >= 0 && screen.Column() < screen.Width(),
               "column " + std::to_string(screen.Column()) + " of " + std::to_string(screen.Width()) + " in " + shown);
  }

  // Text never reaches the terminal as a control byte.
  void CheckText(std::string_view out) {
    for (char ch : out) {
      unsigned char c = static_cast<unsigned char>(ch);
      FUZZ_CHECK(c >= 0x20 && c != 0x7F, "control byte " + std::to_string(c) + " for a glyph in " + shown);
    }
  }

  void Put(unsigned char c) {
    int before = screen.Column();
    int width = screen.Width();
    screen.Clear();
    screen.Put(c);
    std::string out = screen.Pending();
    int after = screen.Column();
    Note();
    CheckRange();
    if (IsGlyph(c)) {
      // DOS takes the next row as soon as the last column is filled.
      bool wraps = before + 1 >= width;
      FUZZ_CHECK(after == (wraps ? 0 : before + 1), "glyph moved the column from " + std::to_string(before) +
                                                        " to " + std::to_string(after) + " in " + shown);
      std::string_view text = out;
      if (wraps) {
        FUZZ_CHECK(text.size() > 2 && text.substr(text.size() - 2) == "\r\n", "no wrap after a full row in " + shown);
        text.remove_suffix(2);
      }
      CheckText(text);
      FUZZ_CHECK(utf8 ? !text.empty() && text.size() <= 3 : text.size() == 1, "glyph as " + fuzz::Shown(text));
      lastFilledRow = wraps;
      return;
    }
    lastFilledRow = false;
    switch (c) {
      case '\r':
        FUZZ_CHECK(after == 0 && out == "\r", shown);
        break;
      case '\n':
      case '\a':
        FUZZ_CHECK(after == before && out == std::string(1, static_cast<char>(c)), shown);
        break;
      case '\b':
        FUZZ_CHECK(after == (before > 0 ? before - 1 : 0), shown);
        break;
      case '\t': {
        // Blanks to the next multiple of 8, wrapping like any glyph.
        int column = before;
        do column = column + 1 >= width ? 0 : column + 1;
        while (column % 8 != 0);
        FUZZ_CHECK(after == column, "tab from " + std::to_string(before) + " to " + std::to_string(after) + " in " + shown);
        break;
      }
    }
  }

  void EndLine() {
    screen.Clear();
    screen.EndLine();
    FUZZ_CHECK(screen.Pending() == "\r\n" && screen.Column() == 0, shown);
    Note();
    // Together with the wrap just before, this gives an empty line.
    lastFilledRow = false;
  }

  void EraseBack() {
    int before = screen.Column();
    screen.Clear();
    screen.EraseBack();
    Note();
    CheckRange();
    FUZZ_CHECK(screen.Column() == (before > 0 ? before - 1 : screen.Width() - 1), shown);
    lastFilledRow = false;
  }

  // The last bytes sent, across operations.
  void Note() {
    tail += screen.Pending();
    if (tail.size() > 8) tail.erase(0, tail.size() - 8);
  }

  bool lastFilledRow = false;
  std::string tail;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  Run run;
  run.utf8 = data[0] & 1;
  bool widthChanges = data[0] & 2;
  run.screen.SetUtf8(run.utf8);
  run.screen.SetWidth(data[1] + 1);
  run.shown = fuzz::Shown(std::string_view(reinterpret_cast<const char*>(data), size));

  for (std::size_t i = 2; i < size; i++) {
    unsigned char b = data[i];
    bool filledRow = run.lastFilledRow;
    switch (b) {
      case kLiteral:
        if (i + 1 < size) run.Put(data[++i]);
        break;
      case kEndLine:
        run.EndLine();
        if (filledRow) {
          FUZZ_CHECK(run.tail.size() >= 4 && run.tail.compare(run.tail.size() - 4, 4, "\r\n\r\n") == 0,
                     "a line end after a full row gave no empty line in " + run.shown);
        }
        break;
      case kEraseBack:
        run.EraseBack();
        break;
      case kWriteRun: {
        std::size_t n = i + 1 < size ? data[++i] : 0;
        std::string text;
        for (; n > 0 && i + 1 < size; n--) text += static_cast<char>(data[++i]);
        // One Write gives what its characters give one by one.
        ConsoleWriter whole = run.screen;
        whole.Clear();
        whole.Write(text);
        std::string pieces;
        for (char c : text) {
          run.Put(static_cast<unsigned char>(c));
          pieces += run.screen.Pending();
        }
        FUZZ_CHECK(whole.Pending() == pieces && whole.Column() == run.screen.Column(),
                   "Write differs from Put in " + run.shown);
        break;
      }
      case kClear:
        run.screen.Clear();
        run.screen.ClearScreen();
        run.Note();
        FUZZ_CHECK(run.screen.Column() == 0, run.shown);
        run.lastFilledRow = false;
        break;
      case kSetWidth:
        if (widthChanges && i + 1 < size) {
          run.screen.SetWidth(data[++i] + 1);
          run.CheckRange();
          run.lastFilledRow = false;
          break;
        }
        [[fallthrough]];
      default:
        run.Put(b);
    }
  }
  return 0;
}
