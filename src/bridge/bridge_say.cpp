#include "bridge/bridge_say.h"

#include "dos/word_wrap.h"
#include "host/os_bridge.h"

namespace {

constexpr std::size_t kColumns = 80;

// The pieces of a line as the screen shows them, the last one left open.
std::string Wrapped(std::string_view line) {
  std::string text;
  while (os::ErrorsGoToScreen() && line.size() > kColumns) {
    std::size_t cut = WrapPoint(line, kColumns);
    text.append(line.substr(0, cut));
    text += '\n';
    line.remove_prefix(cut);
    while (!line.empty() && line[0] == ' ') line.remove_prefix(1);
  }
  text.append(line);
  return text;
}

}  // namespace

void SayLine(std::string_view line) { os::Say(Wrapped(line) + "\n"); }

void WaitForEnter() {
  if (!os::InputIsTerminal() || os::StopStatus() != 0) return;
  os::Say("Press Enter to return...");
  int key;
  do {
    key = os::ReadKey();
    if (key > 0) os::Say(std::string(1, static_cast<char>(key)));
  } while (key > 0);
  os::Say("\n");
}

void SayAndWait(std::string_view line) {
  if (os::InputIsTerminal()) {
    os::Say(Wrapped(std::string(line) + " "));
    WaitForEnter();
  } else {
    SayLine(line);
  }
}
