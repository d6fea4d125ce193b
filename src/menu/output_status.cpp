#include "menu/output_status.h"

#include "dos/file_entry.h"
#include "dos/text.h"

ShellString OutputFileName(const ShellString& output) { return UpperText(LastPathPart(output)); }

ShellString StampText(std::uint32_t time) {
  DosDateTime stamp = UnpackDosTime(time);
  return NumberText(stamp.Month) + "-" + TwoDigits(stamp.Day) + "-" + NumberText(stamp.Year) + " at " +
         TwoDigits(stamp.Hour) + ":" + TwoDigits(stamp.Min);
}
