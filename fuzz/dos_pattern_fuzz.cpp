// DOS matching: a pattern and a name (split at the first 0 byte). Letter
// case never matters; a name without wildcards matches itself, its
// wildcard forms and "*.*"; "*" matches exactly the names without an
// extension; two names without wildcards match only when they are the
// same name but for case.
#include <cstdint>
#include <string>

#include "dos/dos_pattern.h"
#include "fuzz_support.h"

namespace {

std::string Cased(std::string_view text, bool upper) {
  std::string out(text);
  for (char& c : out) {
    if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 0x20);
    if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c + 0x20);
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t cut = input.find('\0');
  std::string_view pattern = input.substr(0, cut);
  std::string_view name = cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1);
  std::string shown = "pattern \"" + fuzz::Shown(pattern) + "\" name \"" + fuzz::Shown(name) + "\"";

  bool match = MatchesDosPattern(pattern, name);
  FUZZ_CHECK(MatchesDosPattern(Cased(pattern, true), Cased(name, false)) == match, "case counts for " + shown);
  FUZZ_CHECK(MatchesDosPattern(Cased(pattern, false), Cased(name, true)) == match, "case counts for " + shown);

  std::string upperName = Cased(name, true);
  // A dot at the end stands for no extension ("A." is "A"): no name ends so.
  if (upperName.empty() || HasWildcards(upperName) || upperName.back() == '.') return 0;
  std::size_t dot = upperName.rfind('.');
  std::string base = upperName.substr(0, dot);
  std::string ext = dot == std::string::npos ? std::string() : upperName.substr(dot + 1);

  FUZZ_CHECK(MatchesDosPattern(name, name), shown);
  FUZZ_CHECK(MatchesDosPattern("*.*", name), shown);
  FUZZ_CHECK(MatchesDosPattern("*", name) == ext.empty(), "\"*\" against " + shown);
  FUZZ_CHECK(MatchesDosPattern(base + ".*", name), shown);
  if (!ext.empty()) FUZZ_CHECK(MatchesDosPattern("*." + ext, name), shown);
  // "?" also matches no character at all, at the end of a part.
  FUZZ_CHECK(MatchesDosPattern(base + "?" + (ext.empty() ? "" : "." + ext), name), shown);
  // Any of the name's characters may stand as "?"; the pattern's bytes say which.
  std::string questioned = upperName;
  for (std::size_t i = 0; i < questioned.size(); i++) {
    if (questioned[i] != '.' && i < pattern.size() && (pattern[i] & 1)) questioned[i] = '?';
  }
  FUZZ_CHECK(MatchesDosPattern(questioned, name), "\"" + questioned + "\" against " + shown);

  std::string upperPattern = Cased(pattern, true);
  if (!upperPattern.empty() && !HasWildcards(upperPattern) && upperPattern.back() != '.') {
    FUZZ_CHECK(match == (upperPattern == upperName), "two names: " + shown);
  }
  return 0;
}
