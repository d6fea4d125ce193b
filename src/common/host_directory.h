#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/shell_string.h"

struct HostDirEntry {
  std::string hostName;
  FixedString<12> dosName;
};

// The entries of one host directory in host byte order, each with its DOS
// name; "." and ".." are not held here.
struct HostListing {
  std::vector<HostDirEntry> entries;
  // Lookup of a component: its DOS name, else its host name (exact, then
  // without regard to case). -1 when nothing matches.
  int Find(std::string_view component) const;
  // Exact host name only. -1 when absent.
  int FindHost(std::string_view hostName) const;

  std::unordered_map<std::string, int> byDosName;
  std::unordered_map<std::string, int> byHostName;
  std::unordered_map<std::string, int> byUpperHostName;  // first in host order wins
};

// Gives each host name a DOS name: the upper-case form when that is a valid
// 8.3 name not yet taken, otherwise a unique alias NAME~N.EXT. Stable for
// the same names.
std::vector<FixedString<12>> MakeDosNames(const std::vector<std::string>& sortedHostNames);
bool IsValidDosName(std::string_view name);

// Listings are read once and kept while the directory is unchanged, since
// the same directories are asked for again and again.
class HostDirectoryCache {
 public:
  // nullptr when the directory cannot be read.
  const HostListing* Get(const std::string& hostDir);

 private:
  struct Cached {
    HostListing listing;
    std::uint64_t device = 0, inode = 0;
    std::int64_t mtimeNs = 0, ctimeNs = 0;
    bool settled = false;
  };
  std::unordered_map<std::string, Cached> cache_;
};
