/*
 * Clears the screen and writes three lines, the first pieced together from three calls around
 * kVersion.
 */
#include "startup/farewell.h"

#include "dos/console_text.h"
#include "startup/version.h"

void ShowFarewell(DosServices& dos) {
  dos.ClearScreen();
  dos.Write("Thank you for using the Zorvane v");
  dos.Write(kVersion);
  WriteLine(dos, ".");
  WriteLine(dos, "      Contact zorvane@example.org for anything");
  WriteLine(dos, "      you might think this needs or bug reports.");
}
