#include "bridge/old_compiler.h"

namespace {

// A line that holds the first text, and the second after it where given.
struct Refusal {
  std::string_view text, then;
};

constexpr Refusal kRefusals[] = {
    {"error: \"__accumulate\" is not a type", ""},
    {"error: \"[\" is not a type", ""},
    {"error: \"__wrap\" is not a type", ""},
    {"error: \"__weak\" is not a type", ""},
    {"error: \"__used\" is not a type", ""},
    {"error: \"nonvirtual\" is not a type", ""},
    {"error: \"optional\" is not a type", ""},
    {"error: Unknown value \"int\".", ""},
    {"error: Unknown value \"float\".", ""},
    {"error: Unknown escape char u", ""},
    {"error: Explicit precompiler usage when not defined elif", ""},
    {"Couldn't open file #includelist", ""},
    {"Couldn't open file #output", ""},
    // #pragma autoproto and the like in a list.
    {"Couldn't open file #pragma", ""},
    // Builtins by the engine's name: = #0:ex_bprint;
    {"error: \":\" is not a type", ""},
    // Flags joined in a constant's initialiser.
    {"error: \"|\" is not a type", ""},
    // return __NULL__; and other integer forms the old target lacks.
    {"error: Opcode \"", "\" not valid for target"},
    // A constant defined again with its value, in another file.
    {"error: ", " redeclared"},
};

bool LineSays(std::string_view line, const Refusal& refusal) {
  std::size_t at = line.find(refusal.text);
  if (at == std::string_view::npos) return false;
  if (refusal.then.empty()) return true;
  // The second text ends the line: "X redeclared", not "redeclared as".
  std::string_view rest = line.substr(at + refusal.text.size());
  return rest.size() >= refusal.then.size() && rest.substr(rest.size() - refusal.then.size()) == refusal.then;
}

}  // namespace

bool SaysOldCompilerRefusal(std::string_view output) {
  for (std::size_t start = 0; start < output.size();) {
    std::size_t end = output.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = output.size();
    std::string_view line = output.substr(start, end - start);
    for (const Refusal& refusal : kRefusals)
      if (LineSays(line, refusal)) return true;
    start = end + 1;
  }
  return false;
}
