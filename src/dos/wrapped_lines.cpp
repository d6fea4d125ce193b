#include "dos/wrapped_lines.h"

#include "dos/word_wrap.h"

namespace {

// A row that fills every column leaves the console at the start of the
// next one, as DOS moves on by itself: a line end then would add an empty
// row.
void PutRow(WrappedLines& lines, std::string_view text) {
  lines.dos.Write(text);
  lines.rowFilled = text.size() >= kScreenColumns;
  if (!lines.rowFilled) lines.dos.EndLine();
}

}  // namespace

void AddText(WrappedLines& lines, std::string_view text) {
  for (char c : text) {
    if (lines.dropBlanks && c == ' ') continue;
    lines.dropBlanks = false;
    lines.row.Append(c);
    if (lines.row.Length() <= kScreenColumns) continue;
    // One character past the row is all WrapPoint looks at.
    std::size_t point = WrapPoint(lines.row.View(), kScreenColumns);
    std::string_view rest = lines.row.View().substr(point);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    lines.dropBlanks = rest.empty();
    PutRow(lines, lines.row.View().substr(0, point));
    lines.row = ShellString(rest);
  }
}

void EndText(WrappedLines& lines) {
  if (!lines.row.Empty() || !lines.rowFilled) PutRow(lines, lines.row.View());
  lines.rowFilled = false;
  lines.row.Clear();
  lines.dropBlanks = false;
}

void WriteWrapped(DosServices& dos, std::string_view text) { WriteWrapped(dos, text, ""); }

void WriteWrapped(DosServices& dos, std::string_view name, std::string_view explanation) {
  WrappedLines lines{dos};
  AddText(lines, name);
  AddText(lines, explanation);
  EndText(lines);
}
