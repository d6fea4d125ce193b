#pragma once

#include <string_view>

#include "dos/shell_string.h"

// The names #define has made in a source list, with those a compile's
// options give (-DNAME, -DNAME=VALUE): what #ifdef and #if defined() ask.
struct ListDefines {
  static constexpr int kMost = 64;
  ShellString names[kMost];
  int count = 0;

  bool Has(std::string_view name) const;
  // Past kMost names a further one is not kept: a list of so many is no
  // list the shell is asked to read.
  void Define(std::string_view name);
  void Undefine(std::string_view name);
};

// The -D options of a compiler's command line, one line of words as the
// compiler takes them; other options are passed over.
ListDefines DefinesOfOptions(std::string_view options);
