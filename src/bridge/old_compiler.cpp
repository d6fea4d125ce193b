#include "bridge/old_compiler.h"

namespace {

constexpr std::string_view kRefusals[] = {
    "error: \"__accumulate\" is not a type",
    "error: \"[\" is not a type",
    "error: \"__wrap\" is not a type",
    "error: \"__weak\" is not a type",
    "error: \"__used\" is not a type",
    "error: \"nonvirtual\" is not a type",
    "error: \"optional\" is not a type",
    "error: Unknown value \"int\".",
    "error: Unknown value \"float\".",
    "error: Unknown escape char u",
    "error: Explicit precompiler usage when not defined elif",
    "Couldn't open file #includelist",
    "Couldn't open file #output",
};

}  // namespace

bool SaysOldCompilerRefusal(std::string_view output) {
  for (std::string_view refusal : kRefusals)
    if (output.find(refusal) != std::string_view::npos) return true;
  return false;
}
