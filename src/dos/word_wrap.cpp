#include "dos/word_wrap.h"

std::size_t WrapPoint(std::string_view text, std::size_t width) {
  if (width == 0 || text.size() <= width) return text.size();
  // A blank at index width ends a line that is exactly full.
  for (std::size_t i = width; i >= 1; i--) {
    if (text[i] == ' ') return i;
  }
  for (std::size_t i = width; i-- > 0;) {
    if (text[i] == '\\' || text[i] == '/') return i + 1;
  }
  return width;
}
