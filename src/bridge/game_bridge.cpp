#include "bridge/game_bridge.h"

#include "bridge/bridge_say.h"
#include "bridge/bridge_text.h"
#include "bridge/game_crash.h"
#include "bridge/no_master.h"
#include "bridge/shell_names.h"
#include "bridge/tool_search.h"
#include "host/host_dos.h"
#include "host/os_bridge.h"
#include "host/os_process.h"

namespace {

constexpr int kNotStarted = 127;


std::string Replaced(std::string text, const std::string& me) {
  for (std::size_t at = text.find("{me}"); at != std::string::npos; at = text.find("{me}", at + me.size()))
    text.replace(at, 4, me);
  return text;
}

// The shell names the patch in lower case; the host's directory may be HELLO.
std::string GameDir(const std::string& quakeDir, const std::string& game) {
  if (os::IsDirectory(os::JoinPath(quakeDir, game))) return game;
  for (const std::string& name : os::DirectoryNames(quakeDir))
    if (UpperName(name) == UpperName(game) && os::IsDirectory(os::JoinPath(quakeDir, name))) return name;
  return game;
}

struct Engine {
  std::string program;
  std::string quakeDir;
  std::vector<std::string> args;
  GameRun run;
};

// A dedicated server shows a console and no picture: it runs until it is
// told "quit", which nothing on the screen would say.
bool IsConsoleServer(const std::string& program) {
  const os::BridgeNames& names = os::HostBridgeNames();
  std::string stem = ProgramStem(program);
  for (const std::vector<os::Engine>* list : {&names.engines, &names.servers})
    for (const os::Engine& known : *list)
      if (known.console && os::CommandStem(known.name) == stem) return true;
  return false;
}

// The engine's run, and the one place after it where the bridge looks at
// what the game did: its output, kept as the screen shows it, for a QuakeC
// error.
int RunEngine(const std::string& me, const Engine& engine) {
  std::vector<std::string> words = {"-basedir", engine.quakeDir};
  words.insert(words.end(), engine.args.begin(), engine.args.end());
  for (std::string& word : NoMasterWords(ProgramStem(engine.program))) words.push_back(std::move(word));
  std::string misread = os::MisreadArgument(engine.program, words);
  if (!misread.empty()) {
    SayAndWait(me + ": " + misread);
    return kNotStarted;
  }
  if (IsConsoleServer(engine.program))
    SayLine(me + ": " + os::NamePart(engine.program) +
            " is a console server, with no picture of the game: type quit and Enter to leave it.");
  std::string kept;
  os::ChildEnd end = os::RunChild(engine.program, words, &kept);
  if (os::StopStatus() != 0) return os::StopStatus();
  if (!end.started) {
    SayAndWait(me + ": could not start the engine \"" + engine.program + "\".");
    return kNotStarted;
  }
  std::string how = end.words.empty() ? "ended with exit status " + std::to_string(end.status) : end.words;
  std::string ended = me + ": " + os::NamePart(engine.program) + " " + how + ".";
  // An end by a signal is said on a pipe too, as the compiler's is.
  if (!end.words.empty() || (end.status != 0 && os::InputIsTerminal())) SayLine(ended);
  bool told = TellQuakeCError(me, engine.run, kept);
  if (!told && end.status != 0) WaitForEnter();
  if (os::StopStatus() != 0) return os::StopStatus();
  return static_cast<int>(end.status);
}

// The QuakeWorld progs of the game directory are in FTE's own format where
// the first four bytes of qwprogs.dat, little-endian, are 7; id's format,
// which every QuakeWorld server loads, is 6. The file found in any letter
// case; "" where it is not in FTE's format.
std::string FteFormatProgs(const std::string& quakeDir, const std::string& gameDir) {
  std::string game = os::JoinPath(quakeDir, gameDir.empty() ? "id1" : gameDir);
  for (const std::string& name : os::DirectoryNames(game)) {
    if (UpperName(name) != "QWPROGS.DAT") continue;
    std::string path = os::JoinPath(game, name);
    std::string start = os::ReadFileStart(path, 4);
    if (start.size() < 4) continue;
    unsigned long version = 0;
    for (int i = 3; i >= 0; i--) version = version << 8 | static_cast<unsigned char>(start[i]);
    if (version == 7) return path;
  }
  return std::string();
}

// "a", "a and b", "a, b and c".
std::string AndListed(const std::vector<const char*>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); i++)
    text += std::string(i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
  return text;
}

}  // namespace

int Play(const BridgeSelf& self, const std::vector<std::string>& given) {
  const os::BridgeNames& names = os::HostBridgeNames();
  const std::string& me = self.me;
  // The directory the bridge was started from, not where a link points: a
  // link placed into a Quake directory must see that directory.
  std::string quakeDir = os::DirectoryPart(os::FullName(self.invoked));
  std::string resolvedSelf = os::ResolvedPath(self.invoked);
  KeepProgram notOurs = [resolvedSelf](const std::string& candidate) {
    return !os::SamePath(os::ResolvedPath(candidate), resolvedSelf) && !os::IsBridgeFile(candidate);
  };
  std::vector<std::string> directories;
  if (names.enginesBesideFirst) directories.push_back(quakeDir);
  for (const std::string& directory : os::PathDirectories()) directories.push_back(directory);
  for (const std::string& directory : names.engineDirsAfter) directories.push_back(directory);

  // A patch is a game directory given with -game. The shell adds the word
  // -quakeworld where what it compiled is a qwprogs.dat, which only a
  // QuakeWorld server loads; no engine is given that word.
  bool patch = false, quakeWorld = false;
  std::vector<std::string> args;
  for (std::size_t i = 0; i < given.size(); i++) {
    bool game = i > 0 && (given[i - 1] == "-game" || given[i - 1] == "-GAME");
    if (game) patch = true;
    if (given[i] == "-quakeworld") {
      quakeWorld = true;
      continue;
    }
    args.push_back(game ? GameDir(quakeDir, given[i]) : given[i]);
  }

  Engine engine{std::string(), quakeDir, args, GameRun{quakeDir, std::string(), quakeWorld}};
  for (std::size_t i = 0; i + 1 < args.size(); i++)
    if (args[i] == "-game" || args[i] == "-GAME") engine.run.gameDir = args[i + 1];
  std::string setting = os::Environment("TALMEX_ENGINE").value_or(std::string());
  if (!setting.empty()) {
    engine.program = FindNamed(setting, directories, notOurs);
    if (engine.program.empty()) {
      SayAndWait(me + ": TALMEX_ENGINE names " + setting + ", which is not an engine that can be run");
      return kNotStarted;
    }
    return RunEngine(me, engine);
  }
  if (quakeWorld) {
    // Servers that load only id's format would stop at once on FTE's.
    std::string fte = FteFormatProgs(quakeDir, engine.run.gameDir);
    std::vector<const char*> lookedFor, refusing;
    for (const os::Engine& server : names.servers) {
      if (!fte.empty() && !server.fteProgs) {
        refusing.push_back(server.name);
        continue;
      }
      lookedFor.push_back(server.name);
      engine.program = FindInDirectories(directories, server.name, notOurs);
      if (!engine.program.empty()) return RunEngine(me, engine);
    }
    if (!fte.empty()) {
      HostDos dos{HostDos::ChildOfShell{}};
      SayAndWait(me + ": " + AsShellNames(dos, fte) + " is in FTE's own format (version 7), which " +
                 AndListed(refusing) + " cannot load, and no FTE server was found (looked for " + Listed(lookedFor) +
                 "); " + Replaced(names.noFteServer, me));
      return kNotStarted;
    }
    SayAndWait(me + ": no QuakeWorld server found to load qwprogs.dat (looked for " + Listed(lookedFor) + "); " +
               Replaced(names.noServer, me));
    return kNotStarted;
  }
  // Clients first, then the dedicated servers (a console, no picture).
  // Quakespasm and the engines made from it refuse a patch without the
  // registered data, which id1/pak1.pak holds.
  bool registered = os::IsFile(os::JoinPath(os::JoinPath(quakeDir, "id1"), "pak1.pak"));
  std::string refusing;
  std::vector<const char*> lookedFor;
  for (const os::Engine& candidate : names.engines) {
    lookedFor.push_back(candidate.name);
    engine.program = FindInDirectories(directories, candidate.name, notOurs);
    if (engine.program.empty()) continue;
    if (!(patch && candidate.needsRegistered && !registered)) return RunEngine(me, engine);
    if (refusing.empty()) refusing = candidate.name;
  }
  if (!refusing.empty()) {
    HostDos dos{HostDos::ChildOfShell{}};
    SayAndWait(me + ": " + refusing + " refuses a patch without the registered game data, and " +
               AsShellNames(dos, os::JoinPath(quakeDir, "id1")) + " has no PAK1.PAK; " +
               Replaced(names.refusedEngine, me));
  } else {
    SayAndWait(me + ": no Quake engine found (looked for " + Listed(lookedFor) + "); " + Replaced(names.noEngine, me));
  }
  return kNotStarted;
}
