#include "dos/line_editor.h"

void LineEditor::Begin() {
  line_.Clear();
  escape_ = Escape::kNone;
  decoder_.Reset();
}

LineEditor::Step LineEditor::Feed(unsigned char b, ConsoleWriter& echo) {
  // A CR LF pair is one Enter; the LF may come only with the next line.
  bool afterCr = afterCr_;
  afterCr_ = false;
  if (afterCr && b == '\n') return Step::kMore;

  if (ConsumedByEscape(b, echo)) return Step::kMore;
  if (!utf8_) return Key(b, echo);

  int u = decoder_.Feed(b);
  if (u < 0) return Step::kMore;
  if (u < 0x80) return Key(static_cast<unsigned char>(u), echo);
  // A character the code page lacks, or one that would be a control byte
  // in the line, cannot be typed.
  int c = UnicodeToCp437(static_cast<char32_t>(u));
  if (c >= 0x80) Insert(static_cast<unsigned char>(c), echo);
  return Step::kMore;
}

// The keys that send escape sequences (arrows, function keys) are swallowed
// whole here. An Esc followed by anything else was the Esc key itself.
bool LineEditor::ConsumedByEscape(unsigned char b, ConsoleWriter& echo) {
  switch (escape_) {
    case Escape::kNone:
      return false;
    case Escape::kEsc:
      if (b == '[') {
        escape_ = Escape::kCsiFirst;
        return true;
      }
      if (b == 'O') {
        escape_ = Escape::kOneMore;
        return true;
      }
      escape_ = Escape::kNone;
      ClearLine(echo);
      return false;
    case Escape::kCsiFirst:
      // The Linux console sends F1-F5 as ESC [ [ letter.
      if (b == '[') {
        escape_ = Escape::kOneMore;
        return true;
      }
      [[fallthrough]];
    case Escape::kCsi:
      if (b >= 0x20 && b <= 0x3F) {  // parameters and intermediates
        escape_ = Escape::kCsi;
        return true;
      }
      escape_ = Escape::kNone;
      // A final byte ends it; anything else breaks it off and counts as typed.
      return b >= 0x40 && b <= 0x7E;
    case Escape::kOneMore:
      escape_ = Escape::kNone;
      return true;
  }
  return false;
}

LineEditor::Step LineEditor::Key(unsigned char c, ConsoleWriter& echo) {
  switch (c) {
    case '\r':
    case '\n':
      afterCr_ = c == '\r';
      echo.EndLine();
      template_ = line_;
      return Step::kDone;
    case 0x7F:  // what the Backspace key sends on most terminals
    case '\b':
    case 0x13:  // Ctrl-S
      EraseLast(echo);
      return Step::kMore;
    case 0x01:  // Ctrl-A
      ClearLine(echo);
      return Step::kMore;
    case 0x1B:
      escape_ = Escape::kEsc;
      return Step::kMore;
    case 0x04:  // Ctrl-D, as DOS F1
      Recall(1, echo);
      return Step::kMore;
    case 0x06:  // Ctrl-F, as DOS F3
      Recall(kMaxLength, echo);
      return Step::kMore;
    case 0x03:  // Ctrl-C: a way out of every prompt
      return Step::kBreak;
    default:
      if (c >= 0x20) Insert(c, echo);
      return Step::kMore;
  }
}

void LineEditor::EscapeTimedOut(ConsoleWriter& echo) {
  if (escape_ != Escape::kEsc) return;
  escape_ = Escape::kNone;
  ClearLine(echo);
}

void LineEditor::Insert(unsigned char c, ConsoleWriter& echo) {
  if (line_.Length() >= kMaxLength) return;
  line_.Append(static_cast<char>(c));
  echo.Put(c);
}

void LineEditor::EraseLast(ConsoleWriter& echo) {
  if (line_.Empty()) return;
  line_.Truncate(line_.Length() - 1);
  echo.EraseBack();
}

void LineEditor::ClearLine(ConsoleWriter& echo) {
  while (!line_.Empty()) EraseLast(echo);
}

void LineEditor::Recall(std::size_t count, ConsoleWriter& echo) {
  for (std::size_t i = line_.Length(); count > 0 && i < template_.Length(); count--, i++) {
    Insert(template_.Byte(i), echo);
  }
}
