#include "bridge/compiler_messages.h"

#include <algorithm>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The number at text[at], its digits passed; -1 without one. More than
// nine digits is no line a compiler meant.
long TakeNumber(std::string_view text, std::size_t& at) {
  std::size_t start = at;
  while (at < text.size() && IsDigit(text[at])) at++;
  if (at == start || at - start > 9) return -1;
  long n = 0;
  for (std::size_t i = start; i < at; i++) n = n * 10 + (text[i] - '0');
  return n;
}

void SkipBlanks(std::string_view text, std::size_t& at) {
  while (at < text.size() && text[at] == ' ') at++;
}

bool TakeWord(std::string_view text, std::size_t& at, std::string_view word) {
  if (text.substr(at, word.size()) != word) return false;
  at += word.size();
  return true;
}

// " *(fatal )?(error|warning)" at text[at]: 1 error, 0 warning, -1 neither.
int TakeKind(std::string_view text, std::size_t& at) {
  SkipBlanks(text, at);
  TakeWord(text, at, "fatal ");
  if (TakeWord(text, at, "error")) return 1;
  if (TakeWord(text, at, "warning")) return 0;
  return -1;
}

// ":13: error...:" or ":13:5: warning...:" from the colon at text[at].
bool ColonForm(std::string_view text, std::size_t at, long& line, int& kind) {
  at++;
  line = TakeNumber(text, at);
  if (line < 0 || at >= text.size() || text[at] != ':') return false;
  at++;
  std::size_t column = at;
  if (TakeNumber(text, column) >= 0 && column < text.size() && text[column] == ':') at = column + 1;
  kind = TakeKind(text, at);
  return kind >= 0 && text.find(':', at) != std::string_view::npos;
}

// "(13) : error" or "(13,5): warning" from the parenthesis at text[at].
bool MicrosoftForm(std::string_view text, std::size_t at, long& line, int& kind) {
  at++;
  line = TakeNumber(text, at);
  if (line < 0) return false;
  if (at < text.size() && text[at] == ',') {
    at++;
    if (TakeNumber(text, at) < 0) return false;
  }
  if (at >= text.size() || text[at] != ')') return false;
  at++;
  SkipBlanks(text, at);
  if (at >= text.size() || text[at] != ':') return false;
  at++;
  kind = TakeKind(text, at);
  return kind >= 0;
}

// The first place in the line where a form matches: the file is what comes
// before it.
bool NamedMessage(std::string_view text, CompilerMessage& message) {
  long line = 0;
  int kind = -1;
  for (auto form : {ColonForm, MicrosoftForm}) {
    char opener = form == ColonForm ? ':' : '(';
    for (std::size_t at = text.find(opener); at != std::string_view::npos; at = text.find(opener, at + 1)) {
      if (!form(text, at, line, kind)) continue;
      if (at == 0) return false;
      message = {kind == 1, line, std::string(text.substr(0, at))};
      return true;
    }
  }
  return false;
}

// "Error in file on line N".
bool ClosingError(std::string_view text, CompilerMessage& message) {
  constexpr std::string_view kStart = "Error in ", kLine = " on line ";
  if (!text.starts_with(kStart)) return false;
  std::size_t cut = text.rfind(kLine);
  if (cut == std::string_view::npos || cut < kStart.size()) return false;
  std::size_t at = cut + kLine.size();
  long line = TakeNumber(text, at);
  if (line < 0 || at != text.size()) return false;
  message = {true, line, std::string(text.substr(kStart.size(), cut - kStart.size()))};
  return true;
}

// "16 warnings", "Done. 54 warnings", "2 errors, 5 warnings": a line that
// is only counts.
void TakeTotals(std::string_view text, CompilerMessages& messages) {
  std::size_t at = 0;
  SkipBlanks(text, at);
  if (TakeWord(text, at, "Done.")) SkipBlanks(text, at);
  long errors = -1, warnings = -1;
  for (bool more = true; more;) {
    long n = TakeNumber(text, at);
    if (n < 0 || !TakeWord(text, at, " ")) return;
    if (TakeWord(text, at, "error")) {
      errors = n;
    } else if (TakeWord(text, at, "warning")) {
      warnings = n;
    } else {
      return;
    }
    TakeWord(text, at, "s");
    more = TakeWord(text, at, ",");
    SkipBlanks(text, at);
  }
  SkipBlanks(text, at);
  if (at != text.size()) return;
  if (errors >= 0) messages.errorTotal = errors;
  if (warnings >= 0) messages.warningTotal = warnings;
}

// "note: suppressed 44 more warnings", as fteqcc says it after ten of a kind.
void TakeSuppressed(std::string_view text, CompilerMessages& messages) {
  constexpr std::string_view kNote = "suppressed ";
  std::size_t at = text.find(kNote);
  if (at == std::string_view::npos || text.find("note") > at) return;
  at += kNote.size();
  long n = TakeNumber(text, at);
  if (n > 0 && TakeWord(text, at, " more warning")) messages.suppressed += n;
}

std::string Counted(long n, std::string_view what) {
  return std::to_string(n) + " " + std::string(what) + (n == 1 ? "" : "s");
}

std::string CountedWithShown(long total, std::size_t named, std::string_view what) {
  long shown = static_cast<long>(named);
  if (total <= shown) return Counted(shown, what);
  return Counted(total, what) + " (" + std::to_string(shown) + " shown)";
}

}  // namespace

CompilerMessages ReadCompilerMessages(std::string_view output) {
  CompilerMessages messages;
  std::vector<CompilerMessage> warnings;
  CompilerMessage closing;
  bool closed = false;
  for (std::size_t start = 0; start < output.size();) {
    std::size_t end = output.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = output.size();
    std::string_view text = output.substr(start, end - start);
    start = end + (output.substr(end, 2) == "\r\n" ? 2 : 1);
    CompilerMessage message;
    if (NamedMessage(text, message)) {
      if (message.error) {
        messages.named.push_back(std::move(message));
      } else {
        warnings.push_back(std::move(message));
      }
    } else if (!closed && ClosingError(text, closing)) {
      closed = true;
    } else {
      TakeTotals(text, messages);
      TakeSuppressed(text, messages);
    }
  }
  if (messages.named.empty() && closed) messages.named.push_back(closing);
  messages.errorsNamed = messages.named.size();
  messages.warningsNamed = warnings.size();
  messages.named.insert(messages.named.end(), std::make_move_iterator(warnings.begin()),
                        std::make_move_iterator(warnings.end()));
  return messages;
}

std::string MessagesSummary(const CompilerMessages& messages, std::string_view firstFile) {
  if (messages.named.empty()) return std::string();
  long warnings = std::max(messages.warningTotal, static_cast<long>(messages.warningsNamed) + messages.suppressed);
  return CountedWithShown(messages.errorTotal, messages.errorsNamed, "error") + ", " +
         CountedWithShown(warnings, messages.warningsNamed, "warning") + "; first: " + std::string(firstFile) +
         " line " + std::to_string(messages.named[0].line);
}
