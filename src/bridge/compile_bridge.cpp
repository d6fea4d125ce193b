#include "bridge/compile_bridge.h"

#include <optional>

#include "bridge/bridge_say.h"
#include "bridge/bridge_text.h"
#include "bridge/compile_wait.h"
#include "bridge/compiler_messages.h"
#include "bridge/listed_progs.h"
#include "bridge/old_compiler.h"
#include "bridge/shell_names.h"
#include "bridge/tool_search.h"
#include "host/host_dos.h"
#include "host/os_bridge.h"
#include "host/os_process.h"
#include "sources/compile_options.h"

namespace {

constexpr int kNotStarted = 127;


// Control characters of a file or of a compiler's output never reach the
// console.
std::string Shown(const std::string& text) {
  std::string kept;
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) kept += c;
  return kept;
}

// A compiler beside the bridge, or a copy of a bridge, would only start a
// bridge again.
KeepProgram NotOursNorBeside(const BridgeSelf& self) {
  std::string invokedDir = os::ResolvedPath(os::DirectoryPart(self.invoked));
  std::string selfDir = os::DirectoryPart(self.resolved);
  return [invokedDir, selfDir](const std::string& candidate) {
    for (const std::string& file : {candidate, os::ResolvedPath(candidate)}) {
      std::string where = os::ResolvedPath(os::DirectoryPart(file));
      if (os::SamePath(where, invokedDir) || os::SamePath(where, selfDir)) return false;
    }
    return !os::IsBridgeFile(candidate);
  };
}

// The host's spelling of a list in the patch directory, "" where there is
// none: fteqcc and gmqcc open "progs.src" by themselves, and a DOS patch
// usually has PROGS.SRC.
std::string HostListName(const std::string& dosName) {
  std::string list;
  std::string lower = dosName;
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  for (const std::string& name : os::DirectoryNames(".")) {
    if (UpperName(name) != dosName || !os::IsFile(name)) continue;
    if (name == lower) return name;
    if (list.empty()) list = name;
  }
  return list;
}

// How each compiler is told which list to read: fteqcc's -srcfile NAME,
// which the compilers of its kind take too; gmqcc's -progsrc=NAME; id's
// qcc reads PROGS.SRC and no other.
enum class ListWord { kSrcfile, kProgsrc, kNone };

ListWord ListWordOf(const std::string& compiler) {
  std::string stem = ProgramStem(compiler);
  if (stem.find("gmqcc") != std::string::npos) return ListWord::kProgsrc;
  if (stem == "qcc") return ListWord::kNone;
  return ListWord::kSrcfile;
}

// The words of an options line, split at blanks and tabs.
std::vector<std::string> OptionWords(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  for (char c : line + " ") {
    if (c != ' ' && c != '\t') {
      word += c;
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  return words;
}

// The Quake directory: the nearest one above the patch directory that holds
// QUAKE.EXE or ID1, in any letter case; "" when there is none.
std::string QuakeDirAbove(std::string directory) {
  while (directory != "/" && !directory.empty()) {
    std::string parent = os::DirectoryPart(directory);
    if (parent == directory) break;
    for (const std::string& name : os::DirectoryNames(parent)) {
      std::string upper = UpperName(name);
      if (upper == "QUAKE.EXE" || upper == "ID1") return parent;
    }
    directory = parent;
  }
  return std::string();
}

// The file a compiler's message names, as the shell's table names it: from
// the patch directory (MONSTERS\OGRE.QC, DEFS.QC); as the compiler wrote it
// where the drives do not reach it.
std::string MessageFile(HostDos& dos, const std::string& file) {
  if (!dos.Mapped() || !os::IsFile(file)) return Shown(file);
  std::optional<std::string> named = dos.DosPathOf(os::ResolvedPath(file));
  std::optional<std::string> here = dos.DosPathOf(os::ResolvedPath("."));
  if (!named || !here) return Shown(file);
  std::string patch = *here + (here->ends_with("\\") ? "" : "\\");
  return named->starts_with(patch) ? named->substr(patch.size()) : *named;
}

// The note for a compile whose output lies where no game loads it: in the
// Quake directory itself, or outside it. None when the Quake directory is
// not known.
std::string NoGameNote(HostDos& dos, const std::string& me, const std::string& list, const std::string& written) {
  std::string where = os::ResolvedPath(os::DirectoryPart(written));
  if (!os::IsDirectory(where)) return std::string();
  std::string quake = QuakeDirAbove(os::ResolvedPath("."));
  if (quake.empty()) return std::string();
  std::string inside = os::JoinPath(quake, "");
  if (where.size() > inside.size() && os::SamePath(where.substr(0, inside.size()), inside)) return std::string();
  return me + ": the compiled progs went to " + Shown(AsShellNames(dos, written)) +
         ", outside every game directory of " + AsShellNames(dos, quake) + ", so no game loads them; make " +
         UpperName(list) + " name one inside a game directory, such as PROGS.DAT.";
}

// The directory part of a DOS path, without its last backslash.
std::string DosDirectoryOf(const std::string& dosName) {
  std::size_t cut = dosName.rfind('\\');
  return cut == std::string::npos ? std::string() : dosName.substr(0, cut);
}

}  // namespace

int Compile(const BridgeSelf& self, std::vector<std::string> args) {
  const os::BridgeNames& names = os::HostBridgeNames();
  const std::string& me = self.me;
  KeepProgram keep = NotOursNorBeside(self);
  std::vector<std::string> path = os::PathDirectories();
  std::vector<std::string> directories = path;
  if (names.compilersBesideFirst) {
    std::string quake = QuakeDirAbove(os::ResolvedPath("."));
    directories.insert(directories.begin(), os::ResolvedPath("."));
    if (!quake.empty()) directories.insert(directories.begin() + 1, quake);
  }
  std::string compiler;
  std::string setting = os::Environment("TALMEX_QCC").value_or(std::string());
  if (!setting.empty()) {
    compiler = FindNamed(setting, path, keep);
    if (compiler.empty()) {
      SayAndWait(me + ": TALMEX_QCC names " + setting + ", which is not a compiler that can be run");
      return kNotStarted;
    }
  } else {
    for (const char* name : names.compilers) {
      compiler = FindInDirectories(directories, name, keep);
      if (!compiler.empty()) break;
    }
    if (compiler.empty()) {
      SayAndWait(me + ": no QuakeC compiler found (looked for " + Listed(names.compilers) + "); " +
                 names.noCompiler);
      return kNotStarted;
    }
  }
  std::string name = os::NamePart(compiler);

  // The shell names a list not called PROGS.SRC with -srcfile NAME; other
  // words typed at the prompt go to the compiler as they stand, and then
  // nothing is known of what it compiles.
  HostDos dos{HostDos::ChildOfShell{}};
  std::string listName = "PROGS.SRC", given;
  bool otherWords = false;
  for (std::size_t i = 0; i < args.size(); i++) {
    if (args[i] == "-srcfile" && i + 1 < args.size()) {
      given = args[++i];
      listName = UpperName(given);
    } else {
      otherWords = true;
    }
  }
  std::string list, options;
  if (!otherWords) {
    // A list that is not there is named as given, for the compiler to say so.
    list = HostListName(listName);
    std::string shown = list.empty() ? given : list;
    std::vector<std::string> words;
    if (!list.empty()) {
      std::optional<std::string> line = ReadListOptions(dos, listName);
      if (line) {
        options = *line;
        words = OptionWords(options);
      } else {
        SayLine(me + ": the first line of " + std::string(OptionsFileOf(ShellString(listName)).View()) +
                " is too long to be taken whole; compiling without its options.");
      }
    }
    bool progsSrc = listName == "PROGS.SRC";
    ListWord how = ListWordOf(compiler);
    if (how == ListWord::kNone && !progsSrc) {
      SayAndWait(me + ": " + name + " compiles only PROGS.SRC and takes the name of no other list, so " + Shown(listName) +
                 " cannot be compiled with it; use fteqcc or gmqcc (name it in TALMEX_QCC).");
      return kNotStarted;
    }
    // fteqcc and gmqcc open progs.src by themselves, in any letter case
    // where the host matches names so; a compiler not known to take a
    // list's name is given none for PROGS.SRC.
    std::string stem = ProgramStem(compiler);
    bool known = stem.find("fteqcc") != std::string::npos || how == ListWord::kProgsrc;
    bool nameIt = !shown.empty() && (!progsSrc || (!os::IsFile("progs.src") && known));
    if (nameIt && how == ListWord::kProgsrc) {
      words.push_back("-progsrc=" + shown);
    } else if (nameIt) {
      words.push_back("-srcfile");
      words.push_back(shown);
    }
    args = words;
  }
  std::string misread = os::MisreadArgument(compiler, args);
  if (!misread.empty()) {
    SayAndWait(me + ": " + misread);
    return kNotStarted;
  }

  // The output that the list names, as it was before the compile.
  std::optional<ListedProgs> listed = list.empty() ? std::nullopt : ReadListedProgs(dos, listName, options);
  OutputFiles before = listed ? ListedFiles(*listed) : OutputFiles();

  // The compiler's whole output is kept for V and for its messages while
  // the screen shows it as it comes; line buffering keeps it coming.
  std::string program = compiler;
  std::vector<std::string> words = args;
  if (!names.lineBuffered.empty()) {
    std::string wrapper = FindInDirectories(path, names.lineBuffered[0], [](const std::string&) { return true; });
    if (!wrapper.empty()) {
      words.assign(names.lineBuffered.begin() + 1, names.lineBuffered.end());
      words.push_back(compiler);
      words.insert(words.end(), args.begin(), args.end());
      program = wrapper;
    }
  }
  std::string kept;
  os::ChildEnd end = os::RunChild(program, words, &kept);
  if (os::StopStatus() != 0) return os::StopStatus();
  if (!end.started) {
    SayAndWait(me + ": could not start the compiler \"" + compiler + "\".");
    return kNotStarted;
  }

  long long status = end.status;
  std::string failure, old, note;
  dos.ChildEnded();
  if (listed && !listed->hostDir) listed = ReadListedProgs(dos, listName, options);
  std::string written = listed ? Rewritten(before, ListedFiles(*listed)) : std::string();
  if (!end.words.empty()) {
    failure = me + ": " + name + " " + end.words + ".";
  } else if (status != 0) {
    failure = me + ": " + name + " failed (exit status " + std::to_string(status) + ").";
  } else if (listed && !listed->hostDir) {
    failure = me + ": " + Shown(DosDirectoryOf(listed->dosName)) + " does not exist: " + name + " could not write " +
              Shown(listed->dosName) + ".";
    status = 1;
  } else if (listed && written.empty()) {
    failure = me + ": " + name + " ended without writing " + Shown(listed->dosName) + ".";
    status = 1;
  }
  if (!failure.empty() && SaysOldCompilerRefusal(kept)) {
    std::string version = os::OldPackagedCompiler(compiler);
    if (!version.empty())
      old = me + ": Debian's fteqcc " + version +
            " is probably too old for this code: a current fteqcc takes what it rejected here; name one in "
            "TALMEX_QCC (export TALMEX_QCC=/path/to/fteqcc64).";
  }
  if (failure.empty() && !written.empty()) note = NoGameNote(dos, me, listName, written);

  CompilerMessages messages = ReadCompilerMessages(kept);
  std::string summary;
  if (!messages.named.empty())
    summary = me + ": " + MessagesSummary(messages, MessageFile(dos, messages.named[0].file));
  for (const std::string* line : {&failure, &old, &note, &summary})
    if (!line->empty()) SayLine(*line);
  if (os::InputIsTerminal()) {
    if (!failure.empty() || !summary.empty())
      WaitForKeys(me, messages, old.empty(), summary, kept);
    else if (!note.empty())
      WaitForEnter();
  }
  if (os::StopStatus() != 0) return os::StopStatus();
  return static_cast<int>(status);
}
