#include "bridge/compile_wait.h"

#include <optional>

#include "bridge/bridge_say.h"
#include "bridge/edit_bridge.h"
#include "bridge/tool_search.h"
#include "host/os_bridge.h"
#include "host/os_files.h"
#include "host/os_process.h"

namespace {

constexpr const char* kKeys = "E edit at the message's line, V view all output, Enter back to the menu ";
// Where the messages are an old compiler's refusals of valid code.
constexpr const char* kViewKeys = "V view all output, Enter back to the menu ";

std::string ChoosePager() {
  std::string pager = os::Environment("PAGER").value_or(std::string());
  for (const char* name : os::HostBridgeNames().pagers) {
    if (!pager.empty()) break;
    if (!FindInDirectories(os::PathDirectories(), name, [](const std::string&) { return true; }).empty()) pager = name;
  }
  return pager;
}

}  // namespace

void ViewOutput(const std::string& me, const std::string& output, const std::string& name) {
  std::string pager = ChoosePager();
  if (pager.empty()) {
    SayLine(me + ": no pager found to show the output; name one in PAGER.");
    return;
  }
  std::string directory = os::MakeTempDirectory();
  if (directory.empty()) {
    SayLine(me + ": no room for a file of the output, to show it in " + pager + ".");
    return;
  }
  // The pager names the file it shows (less in its prompt): the output's
  // own name from its directory, not a temporary path.
  std::string file = os::JoinPath(directory, name);
  std::optional<std::string> here = os::WorkingDirectory();
  if (os::WriteWholeFile(file, output) && here && os::ChangeWorkingDirectory(directory) == kDosOk) {
    os::ChildEnd end = os::RunCommand(pager, {name});
    os::ChangeWorkingDirectory(*here);
    if (!end.started) SayLine(me + ": could not start the pager \"" + pager + "\".");
  } else {
    SayLine(me + ": could not write the output to show it in " + pager + ".");
  }
  os::RemoveTree(directory);
}

void WaitForKeys(const std::string& me, const CompilerMessages& messages, bool editable, const std::string& summary,
                 const std::string& output) {
  std::size_t next = 0;
  for (;;) {
    os::Say(editable ? kKeys : kViewKeys);
    int key = os::ReadKey();
    os::Say("\n");
    if (key <= 0) return;
    if (key == 'e' || key == 'E') {
      if (!editable) continue;
      if (messages.named.empty()) {
        SayLine(me + ": no message names a file and a line.");
        continue;
      }
      const CompilerMessage& message = messages.named[next];
      Edit(me, {message.file}, message.line, false);
      next = (next + 1) % messages.named.size();
    } else if (key == 'v' || key == 'V') {
      ViewOutput(me, output);
    } else {
      continue;
    }
    if (os::StopStatus() != 0) return;
    if (!summary.empty()) SayLine(summary);
  }
}
