#include "startup/run_shell.h"

#include <cstdlib>
#include <string_view>

#include "dos/console_text.h"
#include "startup/farewell.h"
#include "startup/start_up.h"
#include "startup/version.h"

void RunShell(DosServices& dos) {
  // Before anything is written: from here on the break key leaves the shell alone.
  dos.SetBreakCheck(false);
  dos.ClearScreen();
  dos.Write("Zorvane v");
  WriteLine(dos, kVersion);
  dos.EndLine();
  StartUp(dos);
  ShowFarewell(dos);
  dos.EndProgram(0);
  std::abort();  // not reached: EndProgram does not come back
}
