#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// What the harnesses share: a scratch tree for the host services, the
// console's output caught in a file, and a console input that always has an
// Enter waiting.
namespace fuzz {

// A fresh directory below $TMPDIR (or /tmp), removed when the process ends
// normally. Ends the process when it cannot be made.
std::string ScratchDir(std::string_view tag);
void MakeDir(const std::string& path);
void WriteFile(const std::string& path, std::string_view bytes);
std::string ReadFile(const std::string& path);

// Points standard output at a scratch file; TakeOutput returns what was
// written since the last call and empties the file.
void CaptureOutput();
std::string TakeOutput();

// Puts a pipe on standard input and keeps at least a few CRs in it, so
// that a wait for Enter never blocks and never meets the end of input.
void KeepEnterReady();

// Reports a broken invariant and aborts, which the fuzzer takes as a crash.
[[noreturn]] void Fail(std::string_view what, std::string_view detail = {});

// The bytes in printable form for a report: C escapes, cut at limit.
std::string Shown(std::string_view bytes, std::size_t limit = 320);

}  // namespace fuzz

#define FUZZ_CHECK(cond, detail)                    \
  do {                                              \
    if (!(cond)) ::fuzz::Fail(#cond, (detail));     \
  } while (false)
