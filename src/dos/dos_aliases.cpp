#include "dos/dos_aliases.h"

std::vector<FixedString<12>> MakeDosNames(const std::vector<std::string_view>& names) {
  std::vector<FixedString<12>> result(names.size());
  std::vector<std::uint32_t> byDosName = PlaceTableFor(names.size());
  GiveDosNames(
      names.size(), [&](std::size_t i) { return names[i]; },
      [&](std::size_t i) -> FixedString<12>& { return result[i]; }, byDosName);
  return result;
}
