#pragma once

#include <string>
#include <string_view>
#include <vector>

// What a QuakeC compiler's output says: the messages that name a file and
// a line, and the totals the compiler gives of its own.
struct CompilerMessage {
  bool error = false;
  long line = 0;
  std::string file;
};

struct CompilerMessages {
  // Errors first, then warnings, each in the order given.
  std::vector<CompilerMessage> named;
  std::size_t errorsNamed = 0, warningsNamed = 0;
  // As the compiler counts them ("16 warnings", "Done. 54 warnings", "3
  // errors"), and the warnings it did not show ("note: suppressed 44 more
  // warnings"); -1 where it gives no total.
  long errorTotal = -1, warningTotal = -1;
  long suppressed = 0;
};

// Reads file:13: error: (fteqcc), file:13:5: error: (gmqcc), file(13) :
// error (the Microsoft form); fteqcc's closing "Error in file on line N"
// only where no error said more. Lines end in LF, CR LF or CR.
CompilerMessages ReadCompilerMessages(std::string_view output);

// "1 error, 0 warnings; first: a.qc line 12", the totals counted where the
// compiler gave more than it named ("0 errors, 54 warnings (10 shown)");
// "" when no message names a file and a line.
std::string MessagesSummary(const CompilerMessages& messages, std::string_view firstFile);
