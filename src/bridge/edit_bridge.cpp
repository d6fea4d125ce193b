#include "bridge/edit_bridge.h"

#include <string_view>

#include "bridge/bridge_say.h"
#include "bridge/tool_search.h"
#include "host/os_bridge.h"
#include "host/os_process.h"

namespace {

constexpr int kNotStarted = 127;

bool AnyOf(const std::string& stem, std::initializer_list<std::string_view> names) {
  for (std::string_view name : names)
    if (stem == name) return true;
  return false;
}

std::string Setting(const char* name) { return os::Environment(name).value_or(std::string()); }

}  // namespace

std::vector<std::string> AtLine(const std::string& stem, const std::string& file, long line) {
  if (line <= 0) return {file};
  std::string n = std::to_string(line);
  if (AnyOf(stem, {"nano", "pico", "vi", "vim", "nvim", "view", "gvim", "emacs", "emacsclient", "runemacs", "micro",
                   "joe", "jstar", "jmacs", "jpico", "mcedit", "ne", "gedit", "kak"}))
    return {"+" + n, file};
  if (AnyOf(stem, {"code", "code-insiders", "codium"})) return {"-g", file + ":" + n};
  if (AnyOf(stem, {"subl", "sublime_text"})) return {file + ":" + n};
  if (stem == "notepad++") return {"-n" + n, file};
  if (AnyOf(stem, {"kate", "kwrite"})) return {"-l", n, file};
  return {file};
}

long TakeEditLine() {
  std::string line = Setting("TALMEX_EDIT_LINE");
  os::UnsetEnvironment("TALMEX_EDIT_LINE");
  if (line.empty() || line.size() > 9 || line.find_first_not_of("0123456789") != std::string::npos) return 0;
  return std::stol(line);
}

int Edit(const std::string& me, const std::vector<std::string>& files, long line, bool ownWait) {
  auto say = [ownWait](const std::string& text) { ownWait ? SayAndWait(text) : SayLine(text); };
  const os::BridgeNames& names = os::HostBridgeNames();
  std::string editor = Setting("VISUAL");
  if (editor.empty()) editor = Setting("EDITOR");
  for (std::size_t i = 0; editor.empty() && i < names.editors.size(); i++) {
    if (!FindInDirectories(os::PathDirectories(), names.editors[i], [](const std::string&) { return true; }).empty())
      editor = names.editors[i];
  }
  // A host that names no way out has its last editor always at hand.
  if (editor.empty() && names.noEditor.empty() && !names.editors.empty()) editor = names.editors.back();
  if (editor.empty()) {
    say(me + ": no editor found (looked for " + names.editorsLookedFor + "); " + names.noEditor);
    return kNotStarted;
  }
  std::vector<std::string> words;
  for (const std::string& given : files) {
    // The shell names a new QC file NAME.QC but lists it in PROGS.SRC as
    // NAME.qc; the compiler on a case-sensitive host opens the latter.
    std::string file = given;
    if (file.ends_with(".QC") && !os::IsFile(file) && !os::IsDirectory(file))
      file.replace(file.size() - 3, 3, ".qc");
    words.push_back(os::AsFileName(file));
  }
  if (words.size() == 1) words = AtLine(os::CommandStem(editor), words[0], line);
  std::string misread = os::MisreadArgument(editor, words);
  if (!misread.empty()) {
    say(me + ": " + misread);
    return kNotStarted;
  }
  os::ChildEnd end = os::RunCommand(editor, words);
  if (!end.started) {
    say(me + ": could not start the editor \"" + editor + "\".");
    return kNotStarted;
  }
  return static_cast<int>(end.status);
}
