#include "startup/run_shell.h"

#include <cstdlib>
#include <string_view>

#include "common/console_text.h"
#include "startup/start_up.h"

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

void ShowFarewell(DosServices& dos) {
  dos.ClearScreen();
  dos.Write("Thank you for using the Zorvane v");
  dos.Write(kVersion);
  WriteLine(dos, ".");
  WriteLine(dos, "      Contact zorvane@example.org for anything");
  WriteLine(dos, "      you might think this needs or bug reports.");
}
