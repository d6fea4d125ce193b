#include "dos/dos_pattern.h"

#include "dos/text.h"

namespace {

struct Parts {
  std::string_view base, ext;
};

Parts SplitAtLastDot(std::string_view text) {
  if (text == "." || text == "..") return {text, {}};
  std::size_t dot = text.rfind('.');
  if (dot == std::string_view::npos) return {text, {}};
  return {text.substr(0, dot), text.substr(dot + 1)};
}

bool MatchesPart(std::string_view pattern, std::string_view name) {
  for (std::size_t i = 0;; i++) {
    if (i == pattern.size()) return i >= name.size();
    char want = pattern[i];
    if (want == '*') return true;
    if (i >= name.size()) {
      if (want != '?') return false;
    } else if (want != '?' && UpperChar(want) != UpperChar(name[i])) {
      return false;
    }
  }
}

}  // namespace

bool HasWildcards(std::string_view pattern) { return pattern.find_first_of("*?") != std::string_view::npos; }

bool MatchesDosPattern(std::string_view pattern, std::string_view name) {
  Parts want = SplitAtLastDot(pattern), have = SplitAtLastDot(name);
  return MatchesPart(want.base, have.base) && MatchesPart(want.ext, have.ext);
}
