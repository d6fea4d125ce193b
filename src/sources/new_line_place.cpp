#include "sources/new_line_place.h"

#include "sources/source_syntax.h"

// A file that cannot be read gives the append, whose opening then reports
// what is wrong with it.
NewLinePlace FindNewLinePlace(DosServices& dos) {
  NewLinePlace place;
  // The block being read, once its #includelist is seen; it becomes the
  // place when its #endlist comes.
  bool inList = false;
  ShellString listIndent;
  TextFile source;
  if (dos.OpenText(source, "PROGS.SRC", TextMode::kRead) != kDosOk) return NewLinePlace();
  for (std::uint32_t number = 0;; number++) {
    bool end = false;
    ShellString line;
    if (dos.AtEnd(source, end) != kDosOk || (!end && dos.ReadLine(source, line) != kDosOk)) {
      dos.CloseText(source);
      return NewLinePlace();
    }
    if (end) break;
    std::string_view text = inList ? SkipBlanks(line.View()) : line.View();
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
    } else if (!inList && !text.empty() && IsNameChar(text[0])) {
      // A source line of the word rule: the list goes on at the end.
      place.kind = NewLinePlace::kAppend;
    }
  }
  dos.CloseText(source);
  // A block without its #endlist runs to the end: an append lands in it.
  if (inList) place.kind = NewLinePlace::kAppend;
  return place;
}
