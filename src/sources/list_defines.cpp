#include "sources/list_defines.h"

#include "sources/source_syntax.h"

bool ListDefines::Has(std::string_view name) const {
  for (int i = 0; i < count; i++) {
    if (names[i].View() == name) return true;
  }
  return false;
}

void ListDefines::Define(std::string_view name) {
  if (name.empty() || Has(name) || count == kMost) return;
  names[count++] = name;
}

void ListDefines::Undefine(std::string_view name) {
  for (int i = 0; i < count; i++) {
    if (names[i].View() != name) continue;
    names[i] = names[--count];
    return;
  }
}

ListDefines DefinesOfOptions(std::string_view options) {
  ListDefines defines;
  while (true) {
    options = SkipBlanks(options);
    if (options.empty()) return defines;
    std::size_t end = options.find_first_of(" \t");
    std::string_view word = options.substr(0, end);
    options.remove_prefix(word.size());
    if (word.substr(0, 2) != "-D") continue;
    word.remove_prefix(2);
    defines.Define(word.substr(0, word.find('=')));
  }
}
