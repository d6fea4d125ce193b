// One program that stands in for the DOS editor, compiler or game by the
// name it is started under (EDIT.COM, QCCDOS.EXE, QUAKE.EXE) and starts the
// user's own.
#include "bridge/run_bridge.h"

#include "bridge/bridge_say.h"
#include "bridge/bridge_self.h"
#include "bridge/bridge_text.h"
#include "bridge/compile_bridge.h"
#include "bridge/edit_bridge.h"
#include "bridge/game_bridge.h"
#include "host/os_bridge.h"

int RunBridge(const char* argv0, const std::vector<std::string>& args) {
  BridgeSelf self;
  self.invoked = os::InvokedPath(argv0);
  self.resolved = os::ResolvedPath(self.invoked);
  self.me = os::NamePart(self.invoked);
  os::WatchSignals();
  std::string role = UpperName(self.me);
  if (role == "EDIT.COM") return Edit(self.me, args, TakeEditLine());
  if (role == "QCCDOS.EXE") return Compile(self, args);
  if (role == "QUAKE.EXE") return Play(self, args);
  SayLine(self.me + ": a Zorvane bridge acts by its name: EDIT.COM, QCCDOS.EXE or QUAKE.EXE");
  return 127;
}
