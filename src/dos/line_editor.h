#pragma once

#include <cstddef>

#include "dos/console_writer.h"
#include "dos/cp437.h"
#include "dos/shell_string.h"

// The DOS console's line input, fed one input byte at a time. The echo goes
// into a ConsoleWriter; nothing here touches a file descriptor, so a test
// or a fuzzer can drive it with plain bytes.
class LineEditor {
 public:
  static constexpr std::size_t kMaxLength = 126;

  enum class Step { kMore, kDone, kBreak };

  void SetUtf8(bool utf8) { utf8_ = utf8; }

  // Starts a new line; the template and the pending CR of the last line stay.
  void Begin();
  Step Feed(unsigned char b, ConsoleWriter& echo);
  // True after an Esc, while a key's escape sequence may still follow.
  bool AwaitingEscape() const { return escape_ == Escape::kEsc; }
  // Nothing followed the Esc in time: it was the Esc key.
  void EscapeTimedOut(ConsoleWriter& echo);

  const ShellString& Line() const { return line_; }
  const ShellString& Template() const { return template_; }

 private:
  enum class Escape { kNone, kEsc, kCsiFirst, kCsi, kOneMore };

  bool ConsumedByEscape(unsigned char b, ConsoleWriter& echo);
  Step Key(unsigned char c, ConsoleWriter& echo);
  void Insert(unsigned char c, ConsoleWriter& echo);
  void EraseLast(ConsoleWriter& echo);
  void ClearLine(ConsoleWriter& echo);
  void Recall(std::size_t count, ConsoleWriter& echo);

  ShellString line_;
  ShellString template_;
  Utf8Decoder decoder_;
  Escape escape_ = Escape::kNone;
  bool utf8_ = false;
  bool afterCr_ = false;
};
