#include "support/dos_tree.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "support/shell_session.h"

namespace fs = std::filesystem;

DosTree::DosTree() {
  char pattern[] = "/tmp/talmex-test-XXXXXX";
  if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
}

DosTree::~DosTree() {
  std::error_code ignored;
  // Make read-only entries removable again.
  for (auto it = fs::recursive_directory_iterator(root_, ignored); it != fs::recursive_directory_iterator();
       it.increment(ignored)) {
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
  text << in.rdbuf();
  return text.str();
}

bool DosTree::Exists(std::string_view relative) const {
  std::error_code ignored;
  return fs::exists(fs::symlink_status(Path(relative), ignored));
}

TalmexResult RunTalmex(const TalmexRun& run) {
  ShellSession session(run);
  session.CloseInput();
  return session.Finish(run.timeoutSeconds * 1000);
}

std::vector<std::string> Lines(std::string_view out) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < out.size(); i++) {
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
  return std::string(at == std::string_view::npos ? out : out.substr(at + kClear.size()));
}
