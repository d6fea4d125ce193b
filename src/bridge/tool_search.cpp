#include "bridge/tool_search.h"

#include "host/os_bridge.h"

std::string FindInDirectories(const std::vector<std::string>& directories, const std::string& name,
                              const KeepProgram& keep) {
  for (const std::string& directory : directories) {
    std::string candidate = os::JoinPath(directory.empty() ? "." : directory, name);
    if (os::IsStartable(candidate) && keep(candidate)) return candidate;
  }
  return std::string();
}

std::string FindNamed(const std::string& setting, const std::vector<std::string>& directories,
                      const KeepProgram& keep) {
  if (os::NamePart(setting) != setting) return os::IsStartable(setting) && keep(setting) ? setting : std::string();
  return FindInDirectories(directories, setting, keep);
}

std::string Listed(const std::vector<const char*>& names) {
  std::string list;
  for (const char* name : names) list += (list.empty() ? "" : ", ") + std::string(name);
  return list;
}

std::string ProgramStem(const std::string& path) {
  std::string stem = os::NamePart(path);
  for (char& c : stem)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (stem.size() > 4 && stem.ends_with(".exe")) stem.resize(stem.size() - 4);
  return stem;
}
