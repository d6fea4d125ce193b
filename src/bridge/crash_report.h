#pragma once

#include <string>
#include <string_view>
#include <vector>

// What a game engine printed about a QuakeC runtime error: the message and
// the stack, read from the engine's whole console output. The forms read:
// darkplaces' crash report ("    crash.qc:8 : crash_nullcall : statement 4"
// after "Host_Error: ..."), FTE's ("    crash.qc:8: crash_nullcall" and
// "SV_Error: ..."), quakespasm's and mvdsv's ("    crash.qc : crash_nullcall",
// the message after "<NO FUNCTION>"), and the "======server ERROR in f:"
// header of an error() call with its message on the next line.

struct CrashFrame {
  // As the engine wrote it: the path the list named, relative to the
  // folder of the list; empty where the engine named none.
  std::string file;
  // 0 where the engine named no line (no line table, or one it does not read).
  int line = 0;
  std::string function;
};

struct CrashReport {
  bool found = false;
  std::string message;
  // Innermost first: the function that failed, then its callers.
  std::vector<CrashFrame> frames;
  // darkplaces wrote frames with no file at all: the progs were compiled
  // without file names (fteqcc's -O1 and above).
  bool no_file_names = false;
};

// The first QuakeC runtime error in the output, ANSI colour codes and
// mvdsv's "[YYYY-MM-DD HH:MM:SS] " stamps taken off. Reads each line once.
CrashReport ReadCrashReport(std::string_view output);

// The line of the output as the engine meant it: colour codes, a leading
// time stamp and the trailing CR and blanks taken off.
std::string PlainConsoleLine(std::string_view line);

// The 1-based line on which the QC source defines the function (old form
// "void() f = {" or "= [frame, next]", C form "void f() {"), the first such
// and never a prototype, a call, a field or a commented-out line; 0 where
// the source defines none.
int FunctionDefinitionLine(std::string_view source, std::string_view function);

// The line table fteqcc writes beside its output: "progs.dat" gives
// "progs.lno" (the extension replaced, in fteqcc's lower case).
std::string LineTableName(std::string_view progs_name);

// How far the engine's line numbers can be taken: the line table beside the
// progs is missing, older than the progs (an earlier compile's, which the
// engines load all the same), or of this compile.
enum class LineTable { kMissing, kStale, kCurrent };
LineTable JudgeLineTable(bool exists, long long table_time, long long progs_time);

// The frame that says where the error happened: the innermost that names a
// file, else the innermost; nullptr where there is none.
const CrashFrame* InnermostFrame(const CrashReport& report);

// "QuakeC error in CRASH.QC line 8, in crash_nullcall: NULL function in
// server" from the name as the shell shows it (empty: none), the line (0:
// none), the function and the message (empty: none).
std::string CrashLine(std::string_view shown_file, int line, std::string_view function, std::string_view message);
