#include "dos/long_names.h"

#include <array>

#include "dos/cp437.h"
#include "dos/text.h"

namespace {

// Per byte below 0x80: its capital where a long name may hold it, else 0.
constexpr std::array<char, 128> kLongNameChars = [] {
  std::array<char, 128> table{};
  for (int c = 0x21; c < 0x7F; c++) table[c] = static_cast<char>(c >= 'a' && c <= 'z' ? c - 0x20 : c);
  for (char c : std::string_view("\\/:*?\"<>|")) table[static_cast<unsigned char>(c)] = 0;
  return table;
}();

}  // namespace

bool LongNameShown(std::string_view hostName, bool utf8, ShellString* shown) {
  if (shown) shown->Clear();
  if (hostName.empty() || hostName.size() > ShellString::kCapacity || hostName.back() == '.') return false;
  Utf8Decoder decoder;
  for (char c : hostName) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      if (decoder.Pending()) return false;
      char upper = kLongNameChars[byte];
      if (upper == 0) return false;
      if (shown) shown->Append(upper);
      continue;
    }
    // A lead byte inside a sequence breaks it.
    if (!utf8 || (decoder.Pending() && byte >= 0xC0)) return false;
    int u = decoder.Feed(byte);
    if (u < 0) {
      if (!decoder.Pending()) return false;
      continue;
    }
    // Only the code page's own letters and signs: its pictures of the
    // control characters stand for what no name holds.
    int cp = UnicodeToCp437(static_cast<char32_t>(u));
    if (cp < 0x80) return false;
    if (shown) shown->Append(static_cast<char>(cp));
  }
  return !decoder.Pending();
}
