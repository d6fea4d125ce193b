#include "host/host_process.h"

#include "host/os_process.h"

std::vector<std::string> SplitTail(std::string_view tail) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < tail.size()) {
    while (i < tail.size() && (tail[i] == ' ' || tail[i] == '\t')) ++i;
    if (i == tail.size()) break;
    std::string word;
    bool quoted = false;
    for (; i < tail.size(); ++i) {
      char c = tail[i];
      if (c == '"') {
        quoted = !quoted;
      } else if (!quoted && (c == ' ' || c == '\t')) {
        break;
      } else {
        word += c;
      }
    }
    words.push_back(std::move(word));
  }
  return words;
}

DosStatus RunHostProgram(HostDrives& drives, std::string_view program, std::string_view tail, int& exitCode) {
  exitCode = 0;
  // A name too long for DOS is refused there rather than cut to another program.
  HostDrives::Resolved where = drives.Resolve(program);
  if (where.status != kDosOk) return where.status;
  if (!os::IsProgramFile(where.hostPath)) return kDosAccessDenied;

  std::vector<std::string> words = SplitTail(tail.substr(0, kTailCapacity));
  for (std::string& word : words) {
    std::optional<std::string> host = drives.HostWord(word);
    // A path that lies on no drive never reaches the host as typed.
    if (!host) return kDosPathNotFound;
    word = std::move(*host);
  }
  DosStatus status = os::StartAndWait(where.hostPath, words, exitCode);
  if (status != kDosOk) exitCode = 0;
  return status;
}
