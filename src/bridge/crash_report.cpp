#include "bridge/crash_report.h"

#include <optional>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsIdentStart(char c) { return c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsIdentChar(char c) { return IsIdentStart(c) || IsDigit(c); }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool StartsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }
bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!IsDigit(c)) return false;
  return true;
}

int Number(std::string_view digits) {
  int n = 0;
  for (char c : digits) {
    if (n > 99999999) return 0;
    n = n * 10 + (c - '0');
  }
  return n;
}

bool IsFunctionName(std::string_view name) {
  if (name.empty() || !IsIdentStart(name.front())) return false;
  for (char c : name)
    if (!IsIdentChar(c)) return false;
  return true;
}

// mvdsv's stamp: "[2027-01-04 23:18:35] ".
std::string_view WithoutStamp(std::string_view line) {
  constexpr std::string_view kShape = "[dddd-dd-dd dd:dd:dd] ";
  if (line.size() < kShape.size()) return line;
  for (size_t i = 0; i < kShape.size(); ++i) {
    if (kShape[i] == 'd' ? !IsDigit(line[i]) : line[i] != kShape[i]) return line;
  }
  return line.substr(kShape.size());
}

// "file:8" or "file": the file and its line (0: none).
CrashFrame Location(std::string_view place) {
  CrashFrame frame;
  size_t colon = place.rfind(':');
  if (colon != std::string_view::npos && AllDigits(place.substr(colon + 1))) {
    frame.line = Number(place.substr(colon + 1));
    place = place.substr(0, colon);
  }
  frame.file = std::string(place);
  return frame;
}

// One line of a stack, in any engine's form:
//   darkplaces "    crash.qc:8 : f : statement 4", "    crash.qc : f : statement 4",
//              "             : f : statement 4" (no file names kept);
//   FTE        "    crash.qc:8: f", "    crash.qc : f+3";
//   mvdsv      "    crash.qc : f".
std::optional<CrashFrame> StackFrame(std::string_view line, bool& without_file) {
  if (line.empty() || !IsBlank(line.front())) return std::nullopt;
  std::string_view body = TrimBlanks(line);
  bool statement_known = true;
  bool darkplaces = false;
  size_t statement = body.rfind(" : statement ");
  if (statement != std::string_view::npos) {
    std::string_view number = body.substr(statement + 13);
    bool negative = StartsWith(number, "-");
    if (!AllDigits(negative ? number.substr(1) : number)) return std::nullopt;
    // darkplaces says "statement -1" where it lost the statement; the line
    // it prints beside that is another statement's.
    statement_known = !negative;
    darkplaces = true;
    body = body.substr(0, statement);
  }
  std::string_view place;
  std::string_view function;
  if (StartsWith(body, ": ")) {
    if (!darkplaces) return std::nullopt;
    function = body.substr(2);
  } else {
    size_t space = body.find(' ');
    if (space == std::string_view::npos) return std::nullopt;
    place = body.substr(0, space);
    std::string_view rest = body.substr(space + 1);
    if (EndsWith(place, ":") && !darkplaces) {
      place.remove_suffix(1);
      function = rest;
    } else if (StartsWith(rest, ": ")) {
      function = rest.substr(2);
    } else {
      return std::nullopt;
    }
    // A source file's name has an extension: "crash.qc", "monsters/ogre.qc".
    if (place.empty() || place.find('"') != std::string_view::npos || place.find('.') == std::string_view::npos)
      return std::nullopt;
  }
  // FTE adds the statement's offset in the function where it has no lines.
  size_t plus = function.rfind('+');
  if (!darkplaces && plus != std::string_view::npos && AllDigits(function.substr(plus + 1)))
    function = function.substr(0, plus);
  if (!IsFunctionName(function)) return std::nullopt;
  CrashFrame frame = Location(place);
  if (!statement_known) frame.line = 0;
  frame.function = std::string(function);
  without_file = darkplaces && place.empty();
  return frame;
}

// "======server ERROR in crash_error:" (darkplaces), "======SERVER ERROR in
// crash_error:" (mvdsv): the function that called error().
std::optional<std::string_view> ErrorHeader(std::string_view line) {
  if (!StartsWith(line, "======") || !EndsWith(line, ":")) return std::nullopt;
  size_t in = line.find(" ERROR in ");
  if (in == std::string_view::npos) return std::nullopt;
  std::string_view function = line.substr(in + 10, line.size() - in - 11);
  if (!IsFunctionName(function)) return std::nullopt;
  return function;
}

// A line that states an error: its message without the engines' prefixes.
std::optional<std::string_view> ErrorMessage(std::string_view line) {
  bool any = false;
  for (std::string_view prefix : {"Quake Error: ", "ERROR: ", "Host_Error: ", "SV_Error: "}) {
    if (StartsWith(line, prefix)) {
      line.remove_prefix(prefix.size());
      any = true;
    }
  }
  if (!any) return std::nullopt;
  line = TrimBlanks(line);
  // mvdsv's last word after the real message.
  if (line.empty() || line == "Program error") return std::nullopt;
  return line;
}

// Lines of darkplaces' report that say nothing about the error itself.
bool IsReportDetail(std::string_view line) {
  // "s8: crash.qc:29: CALL1 ...": the statements before the failing one.
  bool statement_dump = StartsWith(line, "s") && line.size() > 1 && IsDigit(line[1]);
  return statement_dump || StartsWith(line, "QuakeC crash report for ") || StartsWith(line, "tip: ");
}

enum class After { kNothing, kNoFunction, kDone };

}  // namespace

std::string PlainConsoleLine(std::string_view line) {
  line = WithoutStamp(line);
  std::string plain;
  plain.reserve(line.size());
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\033') {
      // CSI: ESC [ parameters, then one final byte from @ to ~.
      if (i + 1 < line.size() && line[i + 1] == '[') {
        i += 2;
        while (i < line.size() && !(line[i] >= '@' && line[i] <= '~')) ++i;
      } else {
        ++i;
      }
      continue;
    }
    plain.push_back(line[i]);
  }
  while (!plain.empty() && (plain.back() == '\r' || IsBlank(plain.back()))) plain.pop_back();
  return plain;
}

CrashReport ReadCrashReport(std::string_view output) {
  CrashReport report;
  std::vector<CrashFrame> stack;
  bool stack_without_file = false;
  bool stack_ended = false;
  std::string message_before;  // the last error line before the stack
  std::string line_before;     // the last plain line before the stack
  std::string message_after;
  After after = After::kNothing;
  std::string header_function, header_message;
  bool header_wants_message = false;

  size_t start = 0;
  while (start < output.size()) {
    size_t end = output.find('\n', start);
    if (end == std::string_view::npos) end = output.size();
    std::string line = PlainConsoleLine(output.substr(start, end - start));
    start = end + 1;

    if (header_wants_message) {
      if (line.empty()) continue;
      header_message = std::string(TrimBlanks(line));
      header_wants_message = false;
      continue;
    }
    bool without_file = false;
    std::optional<CrashFrame> frame = stack_ended ? std::nullopt : StackFrame(line, without_file);
    if (frame) {
      stack.push_back(std::move(*frame));
      stack_without_file = stack_without_file || without_file;
      continue;
    }
    if (!stack.empty() && !stack_ended) stack_ended = true;
    if (stack_ended) {
      // The message that follows a stack: mvdsv's after "<NO FUNCTION>",
      // FTE's "SV_Error: ..." right behind the frames.
      if (line.empty()) continue;
      if (after == After::kNoFunction) {
        message_after = std::string(TrimBlanks(line));
        break;
      }
      if (line == "<NO FUNCTION>") {
        after = After::kNoFunction;
        continue;
      }
      if (auto message = ErrorMessage(line)) message_after = std::string(*message);
      break;
    }
    if (auto function = ErrorHeader(line)) {
      if (header_function.empty()) {
        header_function = std::string(*function);
        header_wants_message = true;
      }
      continue;
    }
    if (auto message = ErrorMessage(line)) {
      message_before = std::string(*message);
      continue;
    }
    if (!line.empty() && !IsReportDetail(line)) line_before = std::string(TrimBlanks(line));
  }

  // A stack after error()'s header is that error's only where it starts in
  // the function the header names; else the header stands alone.
  if (!stack.empty() && !header_function.empty() && stack.front().function != header_function) stack.clear();
  if (!stack.empty()) {
    report.found = true;
    report.frames = std::move(stack);
    report.no_file_names = stack_without_file;
    if (!header_function.empty()) {
      report.message = header_message;
    } else if (!message_after.empty()) {
      report.message = message_after;
    } else if (!message_before.empty()) {
      report.message = message_before;
    } else {
      report.message = line_before;  // FTE's non-fatal errors: the message, then the frames
    }
    return report;
  }
  if (!header_function.empty()) {
    report.found = true;
    report.message = header_message;
    // mvdsv names no file for error(): only the function.
    report.frames.push_back({"", 0, header_function});
  }
  return report;
}

int FunctionDefinitionLine(std::string_view source, std::string_view function) {
  // The source as tokens (identifiers, numbers, single punctuation), with
  // comments and strings skipped and each token's line kept.
  struct Token {
    std::string_view text;
    int line;
  };
  std::vector<Token> tokens;
  int line = 1;
  size_t i = 0;
  while (i < source.size()) {
    char c = source[i];
    if (c == '\n') {
      ++line;
      ++i;
    } else if (c == '/' && i + 1 < source.size() && source[i + 1] == '/') {
      while (i < source.size() && source[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < source.size() && source[i + 1] == '*') {
      i += 2;
      while (i < source.size() && !(source[i] == '*' && i + 1 < source.size() && source[i + 1] == '/')) {
        if (source[i] == '\n') ++line;
        ++i;
      }
      i += 2;
    } else if (c == '"' || c == '\'') {
      ++i;
      while (i < source.size() && source[i] != c && source[i] != '\n') i += source[i] == '\\' ? 2 : 1;
      ++i;
    } else if (IsIdentChar(c)) {
      size_t from = i;
      while (i < source.size() && IsIdentChar(source[i])) ++i;
      tokens.push_back({source.substr(from, i - from), line});
    } else if (static_cast<unsigned char>(c) <= ' ') {
      ++i;
    } else {
      tokens.push_back({source.substr(i, 1), line});
      ++i;
    }
  }

  auto text = [&](size_t at) -> std::string_view { return at < tokens.size() ? tokens[at].text : std::string_view(); };
  std::string_view name = function;
  for (size_t at = 1; at < tokens.size(); ++at) {
    if (tokens[at].text != name) continue;
    std::string_view before = text(at - 1);
    size_t next = at + 1;
    if (before == ")") {
      // "void() f = {", "void(float n) f = [$frame, next] {".
      if (text(next) == "=" && (text(next + 1) == "{" || text(next + 1) == "[")) return tokens[at].line;
    } else if (IsIdentStart(before.front())) {
      // "void f() {", "float f(float a, float b)\n{"; a field's ".void() f"
      // never reaches here, as ")" comes before its name.
      if (text(next) != "(") continue;
      int depth = 0;
      for (; next < tokens.size(); ++next) {
        if (text(next) == "(") ++depth;
        if (text(next) == ")" && --depth == 0) break;
      }
      if (text(next + 1) == "{" || (text(next + 1) == "=" && text(next + 2) == "[")) return tokens[at].line;
    }
  }
  return 0;
}

std::string LineTableName(std::string_view progs_name) {
  size_t slash = progs_name.find_last_of("/\\");
  size_t dot = progs_name.rfind('.');
  if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash))
    progs_name = progs_name.substr(0, dot);
  return std::string(progs_name) + ".lno";
}

LineTable JudgeLineTable(bool exists, long long table_time, long long progs_time) {
  if (!exists) return LineTable::kMissing;
  return table_time < progs_time ? LineTable::kStale : LineTable::kCurrent;
}

const CrashFrame* InnermostFrame(const CrashReport& report) {
  for (const CrashFrame& frame : report.frames)
    if (!frame.file.empty()) return &frame;
  return report.frames.empty() ? nullptr : &report.frames.front();
}

std::string CrashLine(std::string_view shown_file, int line, std::string_view function, std::string_view message) {
  std::string text = "QuakeC error";
  if (!shown_file.empty()) {
    text += " in ";
    text += shown_file;
    if (line > 0) text += " line " + std::to_string(line);
    if (!function.empty()) text += ",";
  }
  if (!function.empty()) {
    text += " in ";
    text += function;
  }
  if (!message.empty()) {
    text += ": ";
    text += message;
  }
  return text;
}
