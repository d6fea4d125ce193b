#include "sources/new_line_place.h"

#include "sources/source_syntax.h"

// A file that cannot be read gives the append, whose opening then reports
// what is wrong with it.
NewLinePlace FindNewLinePlace(DosServices& dos, const ShellString& listName) {
  NewLinePlace place;
  // The block being read, once its #includelist is seen; it becomes the
  // place when its #endlist comes.
  bool inList = false;
  ShellString listIndent;
  // A list whose first word is a "#" line is QC to the compiler: its other
  // lines name no file.
  bool firstSeen = false, qcForm = false;
  TextFile source;
  if (dos.OpenText(source, listName, TextMode::kRead) != kDosOk) return NewLinePlace();
  for (std::uint32_t number = 0;; number++) {
    bool end = false;
    ShellString line;
    if (dos.AtEnd(source, end) != kDosOk || (!end && dos.ReadLine(source, line) != kDosOk)) {
      dos.CloseText(source);
      return NewLinePlace();
    }
    if (end) break;
    std::string_view text = inList ? SkipBlanks(line.View()) : line.View();
    std::string_view word = SkipBlanks(line.View());
    if (!firstSeen && !word.empty() && word.substr(0, 2) != "//") {
      firstSeen = true;
      qcForm = word[0] == '#';
    }
    if (!text.empty() && text[0] == '#') {
      std::string_view directive = DirectiveName(text.substr(1));
      if (inList && directive == "endlist") {
        inList = false;
        place.kind = NewLinePlace::kInList;
        place.line = number;
        place.indent = listIndent;
      } else if (!inList && directive == "includelist") {
        inList = true;
        listIndent.Clear();
      } else if (!inList && directive == "include") {
        place.kind = NewLinePlace::kInclude;
      }
    } else if (inList && !LineToken(text).Empty()) {
      listIndent = line.View().substr(0, line.Length() - text.size());
    } else if (!inList && !qcForm && !LineToken(SkipBlanks(text)).Empty()) {
      // A source line of the word rule: the list goes on at the end.
      place.kind = NewLinePlace::kAppend;
    }
  }
  dos.CloseText(source);
  // A block without its #endlist runs to the end: an append lands in it.
  if (inList) place.kind = NewLinePlace::kAppend;
  return place;
}
