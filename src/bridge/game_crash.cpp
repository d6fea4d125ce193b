#include "bridge/game_crash.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include "bridge/bridge_say.h"
#include "bridge/compile_wait.h"
#include "bridge/crash_report.h"
#include "bridge/edit_bridge.h"
#include "host/host_dos.h"
#include "host/os_bridge.h"
#include "host/os_files.h"
#include "sources/source_syntax.h"

namespace {

constexpr const char* kKeys = "E edit where the error happened, V view all output, Enter back to the menu ";

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The entry of a directory whose name is the given one in any letter case.
std::string NamedInAnyCase(const std::string& directory, const std::string& name) {
  if (os::IsFile(os::JoinPath(directory, name))) return os::JoinPath(directory, name);
  for (const std::string& entry : os::DirectoryNames(directory))
    if (Upper(entry) == Upper(name)) return os::JoinPath(directory, entry);
  return std::string();
}

std::optional<std::string> ReadWhole(const std::string& path) {
  os::FileHandle file = os::kNoFile;
  os::EntryInfo info;
  if (os::OpenFile(path, os::Access::kRead, false, file, info) != kDosOk) return std::nullopt;
  std::string text;
  bool whole = info.kind == os::EntryKind::kFile;
  char buffer[65536];
  for (std::size_t got = 0; whole;) {
    if (os::Read(file, buffer, sizeof buffer, got) != kDosOk) whole = false;
    if (got == 0) break;
    text.append(buffer, got);
  }
  os::Close(file);
  if (!whole) return std::nullopt;
  return text;
}

// The time a file was last written, to the second the host keeps; nothing
// for a file that is not there.
std::optional<std::tuple<int, int, int, int, int, int>> Written(const std::string& path) {
  os::EntryInfo info;
  if (!os::StatEntry(path, os::NamePart(path), info) || info.kind != os::EntryKind::kFile) return std::nullopt;
  const os::LocalTime& t = info.modified;
  return std::make_tuple(t.year, t.month, t.day, t.hour, t.minute, t.second);
}

// The folders a list compiled for this game may lie in: the game directory
// and those one below it, each holding a PROGS.SRC.
std::vector<std::string> ListFolders(const GameRun& run) {
  std::vector<std::string> folders;
  if (run.gameDir.empty()) return folders;
  std::string game = os::JoinPath(run.quakeDir, run.gameDir);
  if (!NamedInAnyCase(game, "PROGS.SRC").empty()) folders.push_back(game);
  std::vector<std::string> names = os::DirectoryNames(game);
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    std::string folder = os::JoinPath(game, name);
    if (os::IsDirectory(folder) && !NamedInAnyCase(folder, "PROGS.SRC").empty()) folders.push_back(folder);
  }
  return folders;
}

// Where a frame is in the sources: the host file, the name as the shell
// shows it, and the line to open (0: none known).
struct Place {
  std::string hostFile;
  std::string shown;
  int line = 0;
  std::string function;
};

// A list's path, relative to its folder, in the DOS view's rules: names
// matched without case, as the shell matches them.
std::string Resolve(HostDos& dos, const std::string& folder, const std::string& listPath) {
  if (dos.Mapped()) {
    std::optional<std::string> dosFolder = dos.DosPathOf(folder);
    if (dosFolder) {
      std::string dosName = *dosFolder + "\\" + std::string(DosPathText(listPath).View());
      std::optional<std::string> host = dos.HostPathOf(dosName);
      if (host && os::IsFile(*host)) return *host;
    }
  }
  std::string plain = os::JoinPath(folder, listPath);
  return os::IsFile(plain) ? plain : std::string();
}

// The file below the folders that defines the function, for a frame that
// names none; its path from its folder in the shell's form.
void FindDefinition(const std::vector<std::string>& folders, Place& place) {
  for (const std::string& folder : folders) {
    std::vector<std::pair<std::string, std::string>> pending = {{folder, ""}};
    // A few levels down: a patch's sources, not a whole disk.
    for (int depth = 0; depth < 4 && !pending.empty(); ++depth) {
      std::vector<std::pair<std::string, std::string>> below;
      for (const auto& [directory, relative] : pending) {
        std::vector<std::string> names = os::DirectoryNames(directory);
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
          std::string path = os::JoinPath(directory, name);
          std::string listed = relative.empty() ? name : relative + "/" + name;
          if (os::IsDirectory(path)) {
            below.push_back({path, listed});
            continue;
          }
          std::string upper = Upper(name);
          if (!upper.ends_with(".QC") && !upper.ends_with(".QH")) continue;
          std::optional<std::string> text = ReadWhole(path);
          int line = text ? FunctionDefinitionLine(*text, place.function) : 0;
          if (line == 0) continue;
          place.hostFile = path;
          place.shown = std::string(DosPathText(listed).View());
          place.line = line;
          return;
        }
      }
      pending = std::move(below);
    }
  }
}

// The line an "E" opens: the engine's where it is trusted, else the
// function's definition.
void OpenAt(Place& place, bool linesTrusted) {
  if (place.hostFile.empty() || (place.line > 0 && linesTrusted)) return;
  std::optional<std::string> text = ReadWhole(place.hostFile);
  place.line = text ? FunctionDefinitionLine(*text, place.function) : 0;
}

void WaitForKeys(const std::string& me, std::vector<Place>& places, bool linesTrusted, const std::string& said,
                 const std::string& output) {
  std::size_t next = 0;
  for (;;) {
    os::Say(kKeys);
    int key = os::ReadKey();
    os::Say("\n");
    if (key <= 0) return;
    if (key == 'e' || key == 'E') {
      // The callers in turn, then the error's own place again.
      std::size_t tried = 0;
      while (tried < places.size() && places[next].hostFile.empty()) {
        next = (next + 1) % places.size();
        ++tried;
      }
      if (tried == places.size()) {
        SayLine(me + ": no frame of the error names a source file found below the game directory.");
        continue;
      }
      Place& place = places[next];
      OpenAt(place, linesTrusted);
      Edit(me, {place.hostFile}, place.line);
      next = (next + 1) % places.size();
    } else if (key == 'v' || key == 'V') {
      ViewOutput(me, output, "QUAKE.LOG");
    } else {
      continue;
    }
    if (os::StopStatus() != 0) return;
    SayLine(said);
  }
}

}  // namespace

bool TellQuakeCError(const std::string& me, const GameRun& run, const std::string& output) {
  CrashReport report = ReadCrashReport(output);
  if (!report.found || report.frames.empty()) return false;
  // A recursion's frames, one like the other, are one place: the next E
  // goes to the caller that started it.
  std::vector<CrashFrame> frames;
  for (CrashFrame& frame : report.frames) {
    const CrashFrame* last = frames.empty() ? nullptr : &frames.back();
    if (last && last->file == frame.file && last->line == frame.line && last->function == frame.function) continue;
    frames.push_back(std::move(frame));
  }
  report.frames = std::move(frames);

  // The line table fteqcc wrote beside the progs the engine loaded.
  std::string game = os::JoinPath(run.quakeDir, run.gameDir);
  std::string progs = NamedInAnyCase(game, run.quakeWorld ? "qwprogs.dat" : "progs.dat");
  std::string table = progs.empty() ? std::string() : NamedInAnyCase(game, LineTableName(os::NamePart(progs)));
  auto tableTime = table.empty() ? std::nullopt : Written(table);
  auto progsTime = progs.empty() ? std::nullopt : Written(progs);
  bool stale = tableTime && progsTime && *tableTime < *progsTime;
  bool anyLine =
      std::any_of(report.frames.begin(), report.frames.end(), [](const CrashFrame& f) { return f.line > 0; });

  HostDos dos{HostDos::ChildOfShell{}};
  std::vector<std::string> folders = ListFolders(run);
  std::vector<Place> places;
  for (const CrashFrame& frame : report.frames) {
    Place place;
    place.function = frame.function;
    place.line = stale ? 0 : frame.line;
    if (!frame.file.empty()) {
      place.shown = std::string(DosPathText(frame.file).View());
      for (const std::string& folder : folders) {
        place.hostFile = Resolve(dos, folder, frame.file);
        if (!place.hostFile.empty()) break;
      }
    }
    places.push_back(std::move(place));
  }
  // A frame that names no file (progs without file names, mvdsv's error())
  // is found where the sources define its function, once a function.
  std::map<std::string, Place> defined;
  for (Place& place : places) {
    if (!place.shown.empty()) continue;
    auto known = defined.find(place.function);
    if (known == defined.end()) {
      Place found = place;
      FindDefinition(folders, found);
      known = defined.emplace(place.function, found).first;
    }
    place = known->second;
  }
  // The place said: the innermost frame that names a file.
  std::size_t first = static_cast<std::size_t>(InnermostFrame(report) - report.frames.data());
  // The innermost frames without a file come after the one said, so that
  // "E" starts where the line points.
  std::rotate(places.begin(), places.begin() + static_cast<std::ptrdiff_t>(first), places.end());
  const Place& said = places[0];
  int saidLine = report.frames[first].file.empty() || stale ? 0 : report.frames[first].line;
  std::string line = me + ": " + CrashLine(said.shown, saidLine, said.function, report.message);

  SayLine(line);
  if (stale && anyLine) {
    SayLine(me + ": " + std::string(DosPathText(os::NamePart(table)).View()) + " is older than " +
            std::string(DosPathText(os::NamePart(progs)).View()) +
            ": the line numbers may be stale, so E opens each function where it is defined.");
  }
  if (report.no_file_names) {
    SayLine(me + ": the compile kept no line numbers or file names (fteqcc leaves them out from -O1 on); "
                 "compile with fteqcc's default -O0, or add -Ono-filenames, to keep them.");
  }
  if (os::InputIsTerminal()) WaitForKeys(me, places, !stale, line, output);
  return true;
}
