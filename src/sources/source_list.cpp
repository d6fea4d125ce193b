#include "sources/source_list.h"

#include "dos/failure_locations.h"
#include "dos/text.h"
#include "sources/list_condition.h"
#include "sources/qc_file_table.h"
#include "sources/scan_source_list.h"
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

// The list of #pragma sourcefile NAME, quoted or not; empty for any other line.
std::string_view SourceFileArgument(std::string_view afterHash) {
  std::string_view directive = DirectiveName(afterHash);
  if (directive != "pragma") return {};
  std::string_view rest = SkipBlanks(afterHash.substr(directive.size()));
  std::string_view word = rest.substr(0, rest.find_first_of(" \t"));
  if (!(UpperText(ShellString(word)) == "SOURCEFILE")) return {};
  rest = SkipBlanks(rest.substr(word.size()));
  if (!rest.empty() && rest[0] == '"') {
    std::size_t close = rest.find('"', 1);
    return rest.substr(1, close == std::string_view::npos ? rest.size() - 1 : close - 1);
  }
  std::size_t n = 0;
  while (n < rest.size() && rest[n] != ' ' && rest[n] != '\t' && rest.substr(n, 2) != "//") n++;
  return rest.substr(0, n);
}

// Entries of a list in another folder, as from the first list's folder.
class FolderEntries final : public ListEntries {
 public:
  FolderEntries(ListEntries& to, const ShellString& folder) : to_(to), folder_(folder) {}
  void Take(const ShellString& path) override { to_.Take(folder_ + path); }
  void Refuse(std::uint32_t line) override { to_.Refuse(line); }
  void MissingList(const ShellString& name) override { to_.MissingList(DosPathText((folder_ + name).View())); }

 private:
  ListEntries& to_;
  const ShellString& folder_;
};

// The folder part of a path, with its separator: "csqc/" of csqc/csprogs.src.
ShellString FolderOf(const ShellString& path) {
  std::size_t cut = path.View().find_last_of("\\/");
  return cut == std::string_view::npos ? ShellString() : ShellString(path.View().substr(0, cut + 1));
}

ShellString Read(DosServices& dos, const ShellString& listName, const ListDefines& defines, ListEntries* entries,
                 ListFacts& facts, int depth);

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

// The lists one list names, read once it is closed; a list that names
// itself, or a chain deeper than any code base keeps, ends there.
constexpr int kMostLists = 16;
constexpr int kListDepth = 4;

struct Reading {
  Reading(const ListDefines& given, ListEntries* to, ListFacts& found) : defines(given), entries(to), facts(found) {}

  ListDefines defines;
  ListEntries* entries;
  ListFacts& facts;
  ShellString lists[kMostLists];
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
    if (path.Empty()) return;
    facts.entries++;
    std::string_view name = path.View();
    if (name.size() > 3 && (UpperText(ShellString(name.substr(name.size() - 3))) == ".QC" ||
                            UpperText(ShellString(name.substr(name.size() - 3))) == ".QH")) {
      facts.sources++;
    }
    if (!entries) return;
    if (cut) return entries->Refuse(number);
    entries->Take(path);
  }
  void NameOutput(ShellString& output, bool& outputCut, const ShellString& path) {
    // A line without its quoted name names nothing.
    if (path.Empty() && !cut) return;
    // A cut line may have lost even its closing quote: still an output line.
    output = cut ? ShellString("?") : path;
    outputCut = cut;
    facts.namesOutput = true;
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
    } else if (std::string_view list = SourceFileArgument(afterHash); !list.empty()) {
      if (cut && entries) return entries->Refuse(number);
      if (facts.lists < kMostLists) lists[facts.lists] = list;
      facts.lists++;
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

namespace {

ShellString Read(DosServices& dos, const ShellString& listName, const ListDefines& defines, ListEntries* entries,
                 ListFacts& facts, int depth) {
  Reading reading(defines, entries, facts);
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
  ShellString output;
  if (!reading.directiveOutput.Empty()) {
    output = reading.directiveCut ? ShellString() : reading.directiveOutput;
  } else if (!reading.lineOutput.Empty()) {
    output = reading.lineCut ? ShellString() : reading.lineOutput;
  }
  bool ownOutput = facts.namesOutput, fromList = false;
  ShellString folder = FolderOf(listName);
  int lists = facts.lists < kMostLists ? facts.lists : kMostLists;
  for (int i = 0; i < lists && depth < kListDepth; i++) {
    // Found as a file of the list is: by its name, never a pattern.
    ShellString name;
    if (!FindListedFile(dos, (folder + reading.lists[i]).View(), name)) {
      if (entries) entries->MissingList(DosPathText(reading.lists[i].View()));
      continue;
    }
    ListFacts theirs;
    ShellString inner = FolderOf(reading.lists[i]);
    ShellString theirOutput;
    if (entries) {
      FolderEntries moved(*entries, inner);
      theirOutput = Read(dos, name, defines, &moved, theirs, depth + 1);
    } else {
      theirOutput = Read(dos, name, defines, nullptr, theirs, depth + 1);
    }
    facts.entries += theirs.entries;
    facts.sources += theirs.sources;
    // The compiler writes each list's output from where it runs, not from
    // the list's folder.
    if (!ownOutput && !fromList) output = theirOutput;
    fromList = true;
  }
  if (!ownOutput && !fromList) output = kProgsDat;
  return output;
}

}  // namespace

ShellString ReadSourceList(DosServices& dos, const ShellString& listName, ListDefines defines,
                           ListEntries* entries, ListFacts* facts) {
  ListFacts found;
  return Read(dos, listName, defines, entries, facts ? *facts : found, 0);
}

ShellString ListOutput(DosServices& dos, const ShellString& listName, std::string_view options) {
  return ReadSourceList(dos, listName, DefinesOfOptions(options), nullptr);
}
