#include "sources/list_condition.h"

#include "sources/source_syntax.h"

namespace {

struct Parser {
  std::string_view text;
  const ListDefines& defines;
  bool failed = false;
  int depth = 0;

  void Blanks() { text = SkipBlanks(text); }
  bool Take(std::string_view token) {
    Blanks();
    if (text.substr(0, token.size()) != token) return false;
    text.remove_prefix(token.size());
    return true;
  }
  std::string_view Name() {
    Blanks();
    std::size_t n = 0;
    while (n < text.size() && IsNameChar(text[n]) && text[n] != '!') n++;
    std::string_view name = text.substr(0, n);
    text.remove_prefix(n);
    return name;
  }

  bool Primary() {
    // A bracket nest deeper than any list writes is no condition.
    if (++depth > 64) failed = true;
    if (failed) return false;
    bool value = false;
    if (Take("!")) {
      value = !Primary();
    } else if (Take("(")) {
      value = Or();
      if (!Take(")")) failed = true;
    } else {
      std::string_view name = Name();
      if (name.empty()) {
        failed = true;
      } else if (name == "defined") {
        bool bracket = Take("(");
        std::string_view wanted = Name();
        if (wanted.empty() || (bracket && !Take(")"))) failed = true;
        value = defines.Has(wanted);
      } else if (name[0] >= '0' && name[0] <= '9') {
        value = name.find_first_not_of("0") != std::string_view::npos;
      } else {
        value = defines.Has(name);
      }
    }
    depth--;
    return value;
  }
  bool And() {
    bool value = Primary();
    while (!failed && Take("&&")) value = Primary() && value;
    return value;
  }
  bool Or() {
    bool value = And();
    while (!failed && Take("||")) value = And() || value;
    return value;
  }
};

}  // namespace

bool ConditionHolds(std::string_view expression, const ListDefines& defines) {
  std::size_t comment = expression.find("//");
  Parser parser{expression.substr(0, comment), defines};
  bool value = parser.Or();
  parser.Blanks();
  return value && !parser.failed && parser.text.empty();
}
