#include <cstring>

#include "host/os_bridge.h"
#include "host/os_files.h"

namespace os {

namespace {

// Every bridge holds these bytes, and no other program does.
constexpr char kBridgeMark[] = "\x01Zorvane bridge: EDIT.COM QCCDOS.EXE QUAKE.EXE\x01";

}  // namespace

bool IsBridgeFile(const std::string& path) {
  FileHandle file;
  EntryInfo info;
  if (OpenFile(path, Access::kRead, false, file, info) != kDosOk) return false;
  constexpr std::size_t kMark = sizeof kBridgeMark - 1;
  std::string window;
  char buffer[65536];
  bool found = false;
  std::size_t got = 0;
  while (!found && Read(file, buffer, sizeof buffer, got) == kDosOk && got > 0) {
    // The end of the last piece stays, so that a mark across two is seen.
    window.append(buffer, got);
    found = window.find(std::string_view(kBridgeMark, kMark)) != std::string::npos;
    if (window.size() > kMark) window.erase(0, window.size() - kMark);
  }
  Close(file);
  return found;
}

}  // namespace os
