#pragma once

#include <string>

#include "dos/text.h"

// A host name in capitals, as DOS compares names: ASCII letters only.
inline std::string UpperName(std::string text) {
  for (char& c : text) c = UpperChar(c);
  return text;
}
