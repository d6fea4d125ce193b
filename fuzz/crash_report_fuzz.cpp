// The game bridge's reading of an engine's output: random bytes as a
// console log, and as a QC source with a function name from its first line.
// A report found has frames whose functions are names; its no-file-names
// mark only stands with a frame that names no file; reading the output twice,
// or with CR LF line ends, gives the same report; a definition line lies
// within the source.
#include <cstdint>
#include <string>

#include "bridge/crash_report.h"
#include "fuzz_support.h"

namespace {

bool IsName(const std::string& name) {
  if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return false;
  for (char c : name) {
    bool ok = c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (!ok) return false;
  }
  return true;
}

std::string Described(const CrashReport& report) {
  std::string text = (report.found ? "found: " : "none: ") + report.message;
  for (const CrashFrame& f : report.frames) text += " | " + f.file + ":" + std::to_string(f.line) + " " + f.function;
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  CrashReport report = ReadCrashReport(input);
  FUZZ_CHECK(report.found || report.frames.empty(), fuzz::Shown(input));
  FUZZ_CHECK(!report.found || !report.frames.empty(), fuzz::Shown(input));
  for (const CrashFrame& frame : report.frames) {
    FUZZ_CHECK(IsName(frame.function), frame.function);
    FUZZ_CHECK(frame.line >= 0, fuzz::Shown(input));
  }
  bool fileless = false;
  for (const CrashFrame& frame : report.frames) fileless = fileless || frame.file.empty();
  FUZZ_CHECK(!report.no_file_names || fileless, fuzz::Shown(input));
  FUZZ_CHECK(Described(ReadCrashReport(input)) == Described(report), fuzz::Shown(input));
  std::string crlf;
  for (char c : input) {
    if (c == '\r') return 0;  // line ends of its own: not the same log in CR LF
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  FUZZ_CHECK(Described(ReadCrashReport(crlf)) == Described(report), fuzz::Shown(input));

  std::size_t cut = input.find('\n');
  std::string function = input.substr(0, cut);
  std::string source = cut == std::string::npos ? std::string() : input.substr(cut + 1);
  int line = FunctionDefinitionLine(source, function);
  int lines = 1;
  for (char c : source) lines += c == '\n';
  FUZZ_CHECK(line >= 0 && line <= lines, fuzz::Shown(input));
  return 0;
}
