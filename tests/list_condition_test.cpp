#include <gtest/gtest.h>

#include "sources/list_condition.h"
#include "sources/list_defines.h"

TEST(ListCondition, ReadsWhatAListsIfLinesWrite) {
  ListDefines defines = DefinesOfOptions("-O2 -DFTE -DVER=0.8 -Fkce -D -std=qcc");
  struct Case {
    const char* expression;
    bool holds;
  } cases[] = {
      {" defined(FTE)", true},   {"defined FTE", true},        {"defined(VER)", true},
      {"defined(NOPE)", false},  {"!defined(NOPE)", true},     {"FTE", true},
      {"NOPE", false},           {"1", true},                  {"0", false},
      {"00", false},             {"defined(FTE) && defined(NOPE)", false},
      {"defined(FTE) || defined(NOPE)", true},               {"!(0 || NOPE) && (FTE)", true},
      {"defined(FTE // comment", false},                     {"defined(FTE) // comment", true},
      {"", false},               {"FTE ==", false},            {"((((1))))", true},
      {"defined(Fkce)", false},  {"defined(std)", false},
  };
  for (const Case& c : cases) EXPECT_EQ(ConditionHolds(c.expression, defines), c.holds) << c.expression;
}

TEST(ListCondition, DefinesComeAndGo) {
  ListDefines defines;
  defines.Define("A");
  defines.Define("A");
  defines.Define("B");
  EXPECT_EQ(defines.count, 2);
  defines.Undefine("A");
  EXPECT_FALSE(defines.Has("A"));
  EXPECT_TRUE(defines.Has("B"));
  for (int i = 0; i < ListDefines::kMost + 5; i++) defines.Define("N" + std::to_string(i));
  EXPECT_EQ(defines.count, ListDefines::kMost);
  EXPECT_TRUE(defines.Has("B"));
}
