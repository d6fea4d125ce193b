#include "sources/source_list.h"

#include "dos/failure_locations.h"
#include "sources/list_condition.h"
#include "sources/qc_file_table.h"
#include "sources/source_syntax.h"

namespace {

// One level of #if nesting: whether its lines count, and whether one of
// its branches has counted already.
struct Branch {
  bool counts = true;
  bool taken = true;
};

struct Conditions {
  // Deeper nests than this are read as if the levels past it counted
  // where their outer level does.
  static constexpr int kDepth = 32;
  Branch levels[kDepth];
  int depth = 0;   // levels open, kept also past kDepth
  bool Counts() const { return depth == 0 || levels[(depth > kDepth ? kDepth : depth) - 1].counts; }

  void Open(bool holds) {
    bool outer = Counts();
    depth++;
    if (depth <= kDepth) levels[depth - 1] = {outer && holds, holds};
  }
  // #elif and #else: a branch counts where none before it did.
  void Next(bool holds) {
    if (depth == 0 || depth > kDepth) return;
    bool outer = depth == 1 || levels[depth - 2].counts;
    Branch& level = levels[depth - 1];
    level.counts = outer && !level.taken && holds;
    level.taken = level.taken || holds;
  }
  void Close() {
    if (depth > 0) depth--;
  }
};

// The word behind a directive: the name of #define, #ifdef and the like.
std::string_view DirectiveWord(std::string_view afterName) {
  std::string_view text = SkipBlanks(afterName);
  std::size_t n = 0;
  while (n < text.size() && IsNameChar(text[n]) && text[n] != '!') n++;
  return text.substr(0, n);
}

// The file a line of the list names: a quoted name whole, blanks and all;
// otherwise the text up to a blank or a comment.
ShellString EntryToken(std::string_view text) {
  if (!text.empty() && text[0] == '"') {
    std::size_t close = text.find('"', 1);
    return ShellString(text.substr(1, close == std::string_view::npos ? text.size() - 1 : close - 1));
  }
  return LineToken(text);
}

struct Reading {
  Reading(const ListDefines& given, ListEntries* to) : defines(given), entries(to) {}

  ListDefines defines;
  ListEntries* entries;
  Conditions conditions;
  bool firstWordSeen = false;
  bool qcForm = false;  // the first word was a "#" line
  bool inList = false;  // between #includelist and #endlist
  bool inComment = false;
  ShellString lineOutput, directiveOutput;
  std::uint32_t number = 0;  // of the line being read
  bool cut = false;          // it fills a ShellString, so its end may be lost
  bool directiveCut = false, lineCut = false;

  void Take(const ShellString& path) {
    if (!entries || path.Empty()) return;
    if (cut) return entries->Refuse(number);
    entries->Take(path);
  }
  void NameOutput(ShellString& output, bool& outputCut, const ShellString& path) {
    // A cut line may have lost even its closing quote: still an output line.
    output = cut ? ShellString("?") : path;
    outputCut = cut;
    if (cut && entries) entries->Refuse(number);
  }

  void Directive(std::string_view afterHash) {
    std::string_view name = DirectiveName(afterHash);
    std::string_view rest = afterHash.substr(name.size());
    if (name == "ifdef") return conditions.Open(defines.Has(DirectiveWord(rest)));
    if (name == "ifndef") return conditions.Open(!defines.Has(DirectiveWord(rest)));
    if (name == "if") return conditions.Open(ConditionHolds(rest, defines));
    if (name == "elif") return conditions.Next(ConditionHolds(rest, defines));
    if (name == "else") return conditions.Next(true);
    if (name == "endif") return conditions.Close();
    if (!conditions.Counts()) return;
    if (name == "define") {
      defines.Define(DirectiveWord(rest));
    } else if (name == "undef") {
      defines.Undefine(DirectiveWord(rest));
    } else if (name == "include") {
      Take(ShellString(QuotedArgument(afterHash)));
    } else if (name == "includelist") {
      inList = true;
    } else if (name == "endlist") {
      inList = false;
    } else if (NamesOutput(afterHash)) {
      NameOutput(directiveOutput, directiveCut, DosPathText(QuotedArgument(afterHash)));
    }
  }

  // The text of a line outside /* */ comments, which may run over lines.
  std::string_view Uncommented(std::string_view text, ShellString& kept) {
    kept.Clear();
    while (!text.empty()) {
      if (inComment) {
        std::size_t close = text.find("*/");
        if (close == std::string_view::npos) break;
        text.remove_prefix(close + 2);
        inComment = false;
        kept.Append(' ');
        continue;
      }
      std::size_t open = text.find("/*");
      std::size_t line = text.find("//");
      if (open == std::string_view::npos || (line != std::string_view::npos && line < open)) {
        kept.Append(text);
        break;
      }
      kept.Append(text.substr(0, open));
      text.remove_prefix(open + 2);
      inComment = true;
    }
    return kept.View();
  }

  void Line(const ShellString& raw) {
    number++;
    cut = raw.Length() == ShellString::kCapacity;
    ShellString kept;
    std::string_view text = SkipBlanks(Uncommented(raw.View(), kept));
    if (text.empty() || text.substr(0, 2) == "//") return;
    bool first = !firstWordSeen;
    firstWordSeen = true;
    if (text[0] == '#') {
      if (first) qcForm = true;
      Directive(text.substr(1));
      return;
    }
    if (!conditions.Counts()) return;
    ShellString token = EntryToken(text);
    if (inList) return Take(token);
    if (qcForm) return;  // QC code, which names no file
    if (first && NamesDatFile(token.View())) {
      NameOutput(lineOutput, lineCut, DosPathText(token.View()));
      return;
    }
    Take(token);
  }
};

}  // namespace

ShellString ReadSourceList(DosServices& dos, const ShellString& listName, ListDefines defines,
                           ListEntries* entries) {
  Reading reading(defines, entries);
  TextFile source;
  Check(dos, dos.OpenText(source, listName, TextMode::kRead), kSourceOpen);
  while (true) {
    bool end = false;
    Check(dos, dos.AtEnd(source, end), kSourceAtEnd);
    if (end) break;
    ShellString line;
    Check(dos, dos.ReadLine(source, line), kSourceReadLine);
    reading.Line(line);
  }
  Check(dos, dos.CloseText(source), kSourceClose);
  if (!reading.directiveOutput.Empty()) return reading.directiveCut ? ShellString() : reading.directiveOutput;
  if (!reading.lineOutput.Empty()) return reading.lineCut ? ShellString() : reading.lineOutput;
  return ShellString(kProgsDat);
}

ShellString ListOutput(DosServices& dos, const ShellString& listName, std::string_view options) {
  return ReadSourceList(dos, listName, DefinesOfOptions(options), nullptr);
}
