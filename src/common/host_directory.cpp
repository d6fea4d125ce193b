#include "common/host_directory.h"

#include <dirent.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <unordered_set>

namespace {

bool IsDosNameChar(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'()-@^_`{}~").find(static_cast<char>(c)) != std::string_view::npos;
}

std::string Upper(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 0x20);
  }
  return result;
}

// Up to limit characters of text that DOS allows in a name, upper case.
std::string ValidChars(std::string_view text, std::size_t limit) {
  std::string result;
  for (char c : Upper(text)) {
    if (result.size() == limit) break;
    if (IsDosNameChar(static_cast<unsigned char>(c))) result += c;
  }
  return result;
}

std::int64_t Nanoseconds(const timespec& t) { return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec; }

}  // namespace

bool IsValidDosName(std::string_view name) {
  std::size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  if (dot != std::string_view::npos && ext.empty()) return false;
  for (std::string_view part : {base, ext}) {
    for (char c : part) {
      if (!IsDosNameChar(static_cast<unsigned char>(c))) return false;
    }
  }
  return true;
}

std::vector<FixedString<12>> MakeDosNames(const std::vector<std::string>& names) {
  std::vector<FixedString<12>> result(names.size());
  std::vector<bool> named(names.size(), false);
  std::unordered_set<std::string> taken;
  std::unordered_map<std::string, unsigned> nextNumber;
  for (std::size_t i = 0; i < names.size(); i++) {
    std::string upper = Upper(names[i]);
    if (IsValidDosName(upper) && taken.insert(upper).second) {
      result[i] = upper;
      named[i] = true;
    }
  }
  for (std::size_t i = 0; i < names.size(); i++) {
    if (named[i]) continue;
    std::string_view name = names[i];
    while (!name.empty() && name.front() == '.') name.remove_prefix(1);
    std::size_t dot = name.rfind('.');
    std::string base = ValidChars(name.substr(0, dot), 6);
    std::string ext = dot == std::string_view::npos ? std::string() : ValidChars(name.substr(dot + 1), 3);
    if (base.empty()) base.assign(1, '_');
    // Numbers go up per basis, so a directory of thousands of similar long
    // names is not searched from ~1 again for each of them.
    unsigned& next = nextNumber[base + "." + ext];
    for (unsigned number = next + 1;; number++) {
      next = number;
      std::string tail = std::to_string(number);
      std::string candidate = base.substr(0, 7 - tail.size());
      candidate += '~';
      candidate += tail;
      if (!ext.empty()) {
        candidate += '.';
        candidate += ext;
      }
      if (taken.insert(candidate).second) {
        result[i] = candidate;
        break;
      }
    }
  }
  return result;
}

int HostListing::Find(std::string_view component) const {
  std::string upper = Upper(component);
  if (auto it = byDosName.find(upper); it != byDosName.end()) return it->second;
  if (auto it = byHostName.find(std::string(component)); it != byHostName.end()) return it->second;
  if (auto it = byUpperHostName.find(upper); it != byUpperHostName.end()) return it->second;
  return -1;
}

int HostListing::FindHost(std::string_view hostName) const {
  auto it = byHostName.find(std::string(hostName));
  return it == byHostName.end() ? -1 : it->second;
}

const HostListing* HostDirectoryCache::Get(const std::string& hostDir) {
  struct stat info;
  const std::string& path = hostDir.empty() ? std::string("/") : hostDir;
  if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return nullptr;
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);

  auto found = cache_.find(hostDir);
  if (found != cache_.end()) {
    const Cached& c = found->second;
    if (c.device == info.st_dev && c.inode == info.st_ino && c.mtimeNs == Nanoseconds(info.st_mtim) &&
        c.ctimeNs == Nanoseconds(info.st_ctim) && c.settled) {
      return &c.listing;
    }
  }

  DIR* dir = opendir(path.c_str());
  if (!dir) return nullptr;
  std::vector<std::string> names;
  while (dirent* e = readdir(dir)) {
    std::string_view name = e->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());

  if (cache_.size() > 1024) cache_.clear();  // bounded, whatever a run walks through
  Cached& c = cache_[hostDir];
  c.device = info.st_dev;
  c.inode = info.st_ino;
  c.mtimeNs = Nanoseconds(info.st_mtim);
  c.ctimeNs = Nanoseconds(info.st_ctim);
  // The file system stamps with a coarse clock: a change within the same
  // tick as the stamp would go unseen, so a fresh stamp is not trusted yet.
  c.settled = Nanoseconds(now) - c.mtimeNs > 50'000'000 && Nanoseconds(now) - c.ctimeNs > 50'000'000;
  HostListing& listing = c.listing;
  listing = HostListing();
  std::vector<FixedString<12>> dosNames = MakeDosNames(names);
  listing.entries.reserve(names.size());
  for (std::size_t i = 0; i < names.size(); i++) {
    int index = static_cast<int>(i);
    listing.byDosName.emplace(std::string(dosNames[i].View()), index);
    listing.byHostName.emplace(names[i], index);
    listing.byUpperHostName.emplace(Upper(names[i]), index);
    listing.entries.push_back(HostDirEntry{std::move(names[i]), dosNames[i]});
  }
  return &listing;
}
