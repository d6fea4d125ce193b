#include "bridge/compiler_messages.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Output as compilers print it, and the summary the bridge makes of it.
TEST(CompilerMessages, SummaryOfRealMessageForms) {
  struct Case {
    const char* what;
    std::string output;
    std::string summary;
  } cases[] = {
      {"fteqcc warnings and its total",
       "compiling defs.qc\ndefs.qc:401: warning: Effectless statement\nweapons.qc:12: warning: Local \"x\" "
       "defined but never used\nWriting progs.dat\nCompile Complete\n\n16 warnings\n",
       "0 errors, 16 warnings (2 shown); first: defs.qc line 401"},
      {"current fteqcc, ten of a kind then suppressed",
       "defs.qc:401: warning: w\ndefs.qc:402: warning: w\nnote: suppressed 44 more warnings\nDone. 54 warnings\n",
       "0 errors, 54 warnings (2 shown); first: defs.qc line 401"},
      {"suppressed without a total", "a.qc:1: warning: w\nnote: suppressed 9 more warnings about x\n",
       "0 errors, 10 warnings (1 shown); first: a.qc line 1"},
      {"errors before warnings, each in order",
       "a.qc:12: warning: w\nai/fight.qc:40: error: expected ;, found }\nb.qc:2: error: e\n",
       "2 errors, 1 warning; first: ai/fight.qc line 40"},
      {"fteqcc's closing line only without an error",
       "in function broken (line 65),\nclient.qc:69: error: expected ;\n\n************ ERROR ************\nErrors "
       "have occured\n\nError in client.qc on line 72\n",
       "1 error, 0 warnings; first: client.qc line 69"},
      {"the first closing line", "Error in a.qc on line 7\r\nError in b.qc on line 9\r\n",
       "1 error, 0 warnings; first: a.qc line 7"},
      {"gmqcc with columns and its flag",
       "w.qc:13:5: error: missing semicolon\nw.qc:2:1: warning: unused variable `x` [-Wunused-variable]\n",
       "1 error, 1 warning; first: w.qc line 13"},
      {"gmqcc's fatal", "defs.qc:3:1: fatal error: could not open\n", "1 error, 0 warnings; first: defs.qc line 3"},
      {"the Microsoft form", "C:\\quake\\w.qc(13) : error: e\r\nx.qc(2,7): warning C4: w\r\n",
       "1 error, 1 warning; first: C:\\quake\\w.qc line 13"},
      {"totals of both", "a.qc:1: error: e\n3 errors, 5 warnings\n",
       "3 errors (1 shown), 5 warnings (0 shown); first: a.qc line 1"},
      {"a total below what was named counts what was named", "a.qc:1: warning: w\nb.qc:1: warning: w\n1 warning\n",
       "0 errors, 2 warnings; first: a.qc line 1"},
      {"CR-only line ends", "a.qc:1: warning: w\rb.qc:2: error: e\r", "1 error, 1 warning; first: b.qc line 2"},
      {"no file before the line", ":12: error: x\n", ""},
      {"a line number of ten digits is none", "a.qc:1234567890: error: x\n", ""},
      {"no message names a file", "Compile Complete\n0 warnings\n", ""},
      {"words that only look like one", "in function broken (line 65),\nsomething odd happened\n", ""},
  };
  for (const Case& c : cases) {
    CompilerMessages messages = ReadCompilerMessages(c.output);
    std::string first = messages.named.empty() ? std::string() : messages.named[0].file;
    EXPECT_EQ(MessagesSummary(messages, first), c.summary) << c.what;
  }
}

TEST(CompilerMessages, EveryNamedMessageInOrder) {
  CompilerMessages messages =
      ReadCompilerMessages("b.qc:3: warning: w\nmy world.qc:7: error: e\nc.qc(9) : warning: v\nd.qc:1:2: error: f\n");
  std::string got;
  for (const CompilerMessage& m : messages.named)
    got += (m.error ? "E " : "W ") + m.file + " " + std::to_string(m.line) + "\n";
  EXPECT_EQ(got, "E my world.qc 7\nE d.qc 1\nW b.qc 3\nW c.qc 9\n");
}

}  // namespace
