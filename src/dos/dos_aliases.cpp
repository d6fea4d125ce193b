#include "dos/dos_alias_tables.h"

std::vector<FixedString<12>> MakeDosNames(const std::vector<std::string_view>& names) {
  std::vector<std::uint32_t> forms(names.size(), 0);
  std::vector<std::uint32_t> byDosName = PlaceTableFor(names.size()), byAlias;
  GiveDosNames(
      names.size(), [&](std::size_t i) { return names[i]; }, [&](std::size_t i) { __builtin_prefetch(names[i].data()); },
      [&](std::size_t i) -> std::uint32_t& { return forms[i]; }, byDosName, byAlias);
  std::vector<FixedString<12>> result(names.size());
  for (std::size_t i = 0; i < names.size(); i++) result[i] = DosNameOf(names[i], forms[i]);
  return result;
}
