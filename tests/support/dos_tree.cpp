#include "support/dos_tree.h"

#include "dos/word_wrap.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "support/shell_session.h"

namespace fs = std::filesystem;

namespace {

// Removes what is left of the run's directory; only the process that made
// it, not a child forked from it that calls exit.
struct RunDirOwner {
  std::string path;
  pid_t owner = 0;
  ~RunDirOwner() {
    if (path.empty() || getpid() != owner) return;
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

// A new directory named prefix and random capitals or digits, eight
// characters in all: mkdtemp's own letters come in either case, and a
// name that differs from another only in case gets an alias.
std::string MakeShortNamedDir(const std::string& parent, std::string_view prefix) {
  static std::mt19937_64 random(std::random_device{}() ^ static_cast<std::uint64_t>(getpid()) << 32 ^
                                static_cast<std::uint64_t>(std::time(nullptr)));
  constexpr std::string_view kChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  for (int attempt = 0; attempt < 10000; attempt++) {
    std::string name(prefix);
    while (name.size() < 8) name += kChars[random() % kChars.size()];
    std::string path = parent + "/" + name;
    // mkdir itself tests whether the name is free, so two processes cannot take the same one.
    // Another error than EEXIST would come back with each name and ends the search.
    if (mkdir(path.c_str(), 0700) == 0) return path;
    if (errno != EEXIST) throw std::runtime_error("cannot make " + path + ": " + std::strerror(errno));
  }
  throw std::runtime_error("no free name for a directory in " + parent);
}

bool IsShortName(std::string_view name) {
  std::size_t dot = name.find('.');
  // A second dot ends up in ext and fails the character test: a.b.c has the ext b.c.
  std::string_view base = name.substr(0, dot), ext = dot == std::string_view::npos ? "" : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3 || (dot != std::string_view::npos && ext.empty())) {
    return false;
  }
  for (std::string_view part : {base, ext}) {
    for (char c : part) {
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
    }
  }
  return true;
}

}  // namespace

const std::string& TestRunDir() {
  static const RunDirOwner run = [] {
    const char* base = std::getenv("TMPDIR");
    // The value is built straight in run. A temporary copied from would run ~RunDirOwner in this
    // process and delete the new directory.
    return RunDirOwner{MakeShortNamedDir(base && *base ? base : "/tmp", "TALM"), getpid()};
  }();
  return run.path;
}

DosTree::DosTree() {
  static std::atomic<int> trees{0};
  std::string number = std::to_string(++trees);
  // Pads to four digits, 7 gives TREE0007; the min keeps the subtraction from going below zero
  // once the number has five.
  root_ = TestRunDir() + "/TREE" + std::string(4 - std::min<std::size_t>(4, number.size()), '0') + number;
  if (mkdir(root_.c_str(), 0700) != 0) throw std::runtime_error("cannot make " + root_ + ": " + std::strerror(errno));
}

// For drive C and quake/mypatch in /tmp/TALMAB12/TREE0001 this gives
// C:\TMP\TALMAB12\TREE0001\QUAKE\MYPATCH; a single part that is no short name makes the result
// empty.
std::string DosTree::MachineDosPath(char drive, std::string_view relative) const {
  std::error_code error;
  fs::path real = fs::canonical(root_, error);
  if (error) return "";
  std::string dos(1, drive);
  dos += ':';
  auto add = [&](const fs::path& path) {
    for (const fs::path& part : path) {
      std::string name = part.string();
      if (name.empty() || name == "/") continue;
      if (!IsShortName(name)) return false;
      dos += '\\';
      for (char c : name) dos += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return true;
  };
  if (!add(real) || !add(fs::path(std::string(relative)))) return "";
  return dos;
}

DosTree::~DosTree() {
  std::error_code ignored;
  // Make read-only entries removable again.
  for (auto it = fs::recursive_directory_iterator(root_, ignored); it != fs::recursive_directory_iterator();
       it.increment(ignored)) {
    // Permissions set through a symlink would change its target, perhaps outside the tree. A
    // directory is entered only at the next increment, after it has its rights back.
    if (!it->is_symlink(ignored)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(root_, ignored);
}

std::string DosTree::Path(std::string_view relative) const {
  if (relative.empty()) return root_;
  return root_ + "/" + std::string(relative);
}

void DosTree::Dir(std::string_view relative) const { fs::create_directories(Path(relative)); }

void DosTree::File(std::string_view relative, std::string_view bytes) const {
  fs::path path = Path(relative);
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

void DosTree::Tool(std::string_view relative, std::string_view body) const {
  File(relative, "#!/bin/sh\n" + std::string(body) + "\n");
  chmod(Path(relative).c_str(), 0755);
}

std::string DosTree::Read(std::string_view relative) const {
  std::ifstream in(Path(relative), std::ios::binary);
  std::ostringstream text;
  // A file that does not exist yields an empty string, the same as an empty one.
  text << in.rdbuf();
  return text.str();
}

bool DosTree::Exists(std::string_view relative) const {
  std::error_code ignored;
  // The link itself is asked about, so a link whose target is gone still counts.
  return fs::exists(fs::symlink_status(Path(relative), ignored));
}

TalmexResult RunTalmex(const TalmexRun& run) {
  ShellSession session(run);
  session.CloseInput();
  return session.Finish(run.timeoutSeconds * 1000);
}

std::string ScreenRows(std::string_view line) {
  std::string rows;
  do {
    std::size_t point = WrapPoint(line, 80);
    rows.append(line.substr(0, point));
    rows += "\r\n";
    line.remove_prefix(point);
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  } while (!line.empty());
  return rows;
}

std::vector<std::string> Lines(std::string_view out) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < out.size(); i++) {
    // Only a CR right before LF is dropped: a\r\nb\rc gives a and b\rc.
    if (out[i] == '\r' && i + 1 < out.size() && out[i + 1] == '\n') continue;
    if (out[i] == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += out[i];
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::string AfterLastClear(std::string_view out) {
  std::size_t at = out.rfind(kClear);
  // Without a clear the whole text is returned.
  return std::string(at == std::string_view::npos ? out : out.substr(at + kClear.size()));
}
