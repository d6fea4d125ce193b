#include "bridge/listed_progs.h"

#include "bridge/bridge_text.h"
#include "host/os_bridge.h"
#include "sources/compile_options.h"
#include "sources/source_list.h"

namespace {

struct Unreadable {};


// The shell's services with its console left out: the reader's words for
// the shell's screen ("Searching for .QC files....", a missing file) are
// not the bridge's, and it waits for nobody.
class ListReading final : public DosServices {
 public:
  explicit ListReading(HostDos& dos) : dos_(dos) {}

  DosStatus FindFirst(const ShellString& pattern, std::uint8_t mask, FileEntry& entry) override {
    return dos_.FindFirst(pattern, mask, entry);
  }
  DosStatus FindNext(FileEntry& entry) override { return dos_.FindNext(entry); }
  DosStatus MayHoldDirectories(const ShellString& directory, bool& may) override {
    return dos_.MayHoldDirectories(directory, may);
  }
  DosStatus MayHoldExtension(const ShellString& directory, std::string_view ext, std::string_view except, int& count,
                             bool& directories) override {
    return dos_.MayHoldExtension(directory, ext, except, count, directories);
  }
  char CurrentDrive() override { return dos_.CurrentDrive(); }
  DosStatus CurrentDirOfDrive(char drive, ShellString& directory) override {
    return dos_.CurrentDirOfDrive(drive, directory);
  }
  DosStatus ChangeDir(const ShellString& path) override { return dos_.ChangeDir(path); }
  ShellString GetEnvVar(const ShellString&) override { return ShellString(); }
  ShellString ArgumentText(int) override { return ShellString(); }
  DosStatus RunProgram(const ShellString&, const ShellString&) override { return kDosFileNotFound; }
  int ChildExitCode() override { return 0; }
  void SwapInterruptVectors() override {}
  void ExplainMissingTool() override {}

  DosStatus OpenText(TextFile& file, const ShellString& name, TextMode mode) override {
    if (mode != TextMode::kRead) return kDosAccessDenied;
    return dos_.OpenText(file, name, mode);
  }
  DosStatus WriteText(TextFile&, std::string_view) override { return kDosAccessDenied; }
  DosStatus WriteLineEnd(TextFile&) override { return kDosAccessDenied; }
  DosStatus ReadLine(TextFile& file, ShellString& line) override { return dos_.ReadLine(file, line); }
  DosStatus ReadChar(TextFile& file, char& c) override { return dos_.ReadChar(file, c); }
  DosStatus AtEnd(TextFile& file, bool& end) override { return dos_.AtEnd(file, end); }
  DosStatus CloseText(TextFile& file) override { return dos_.CloseText(file); }
  DosStatus InsertBeforeLine(TextFile&, std::uint32_t) override { return kDosAccessDenied; }
  DosStatus OpenForSize(SizedFile& file, const ShellString& name, std::uint16_t recordSize) override {
    return dos_.OpenForSize(file, name, recordSize);
  }
  DosStatus FileSizeInRecords(SizedFile& file, std::uint32_t& records) override {
    return dos_.FileSizeInRecords(file, records);
  }
  DosStatus CloseSized(SizedFile& file) override { return dos_.CloseSized(file); }

  void SetBreakCheck(bool) override {}
  void ClearScreen() override {}
  ScreenSize Screen() override { return ScreenSize(); }
  void Write(std::string_view) override {}
  void EndLine() override {}
  ShellString ReadConsoleLine() override { return ShellString(); }
  void Pause(std::uint16_t) override {}

  [[noreturn]] void IoFailure(DosStatus, std::uint32_t) override { throw Unreadable{}; }
  [[noreturn]] void EndProgram(int) override { throw Unreadable{}; }

 private:
  HostDos& dos_;
};

}  // namespace

std::optional<ListedProgs> ReadListedProgs(HostDos& dos, const std::string& listName, const std::string& options) {
  if (!dos.Mapped()) return std::nullopt;
  ListReading reading(dos);
  FileEntry list;
  if (dos.FindFirst(ShellString(listName), kAttrArchive, list) != kDosOk) return std::nullopt;
  ListedProgs listed;
  try {
    listed.dosName = std::string(ListOutput(reading, ShellString(listName), options).View());
  } catch (const Unreadable&) {
    return std::nullopt;
  }
  if (listed.dosName.empty()) return std::nullopt;
  std::size_t cut = listed.dosName.rfind('\\');
  std::string directory = cut == std::string::npos ? "." : cut == 0 ? "\\" : listed.dosName.substr(0, cut);
  std::optional<std::string> host = dos.HostPathOf(directory);
  if (host && os::IsDirectory(*host)) listed.hostDir = host;
  return listed;
}

std::optional<std::string> ReadListOptions(HostDos& dos, const std::string& listName) {
  if (!dos.Mapped()) return std::string();
  ListReading reading(dos);
  ShellString options;
  try {
    if (!ReadCompileOptions(reading, ShellString(listName), options)) return std::nullopt;
  } catch (const Unreadable&) {
    return std::nullopt;
  }
  return std::string(options.View());
}

OutputFiles ListedFiles(const ListedProgs& listed) {
  OutputFiles files;
  if (!listed.hostDir) return files;
  std::size_t cut = listed.dosName.rfind('\\');
  std::string leaf = UpperName(cut == std::string::npos ? listed.dosName : listed.dosName.substr(cut + 1));
  for (const std::string& name : os::DirectoryNames(*listed.hostDir)) {
    if (UpperName(name) != leaf) continue;
    std::string path = os::JoinPath(*listed.hostDir, name);
    std::string state = os::FileState(path);
    if (!state.empty()) files[path] = state;
  }
  return files;
}

std::string Rewritten(const OutputFiles& before, const OutputFiles& after) {
  for (const auto& [path, state] : after) {
    auto was = before.find(path);
    if (was == before.end() || was->second != state) return path;
  }
  return std::string();
}
