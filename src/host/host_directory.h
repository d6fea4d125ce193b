#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dos/shell_string.h"
#include "host/host_entries.h"
#include "host/os_directory.h"

// The entries of one host directory in host byte order, each with its DOS
// name; "." and ".." are not held here. The host names lie in one text,
// each ended by a NUL, in the order the directory gave them, and the
// lookups are flat tables, not maps: a directory of thousands of entries
// stays small, and nothing but the places of the names is sorted.
struct HostListing {
  std::string names;
  // The forms and tables change once, where GiveAliases makes the derived
  // aliases left pending: a lookup may ask for them.
  mutable HostEntries entries;
  mutable std::vector<std::uint32_t> byDosName;  // upper-case forms and plain aliases
  mutable std::vector<std::uint32_t> byAlias;    // derived aliases, where byDosName has no room for them
  // Names that share their plain form have kAliasPending until then.
  mutable bool aliasesPending = false;
  // DOS names this session gave entries that still exist but have another
  // DOS name now (a sibling took their plain form away): what the shell
  // showed or stored keeps naming its entry until the run ends.
  struct GivenName {
    std::string dosName;  // an alias, or a long name in capitals
    std::string hostName;
    bool shown = false;   // the name shown for it then, not an alias beside a long name
  };
  std::vector<GivenName> given;
  // False only where no entry can be a directory (nor a link to one).
  bool anyDirectory = true;
  // The host spells its names in UTF-8: a long name with letters past
  // ASCII can be shown in the console's code page.
  bool utf8 = false;

  std::string_view HostName(std::size_t at) const {
    return NameAt(names.data() + entries[at].nameAt, entries[at].nameLength);
  }
  // The 8.3 name of the rule in dos/dos_aliases.h; empty for none.
  FixedString<12> DosName(std::size_t at) const;
  // Gives every entry its DOS name by GiveDosNames, the derived aliases
  // only with derive; true where some were left pending.
  bool GiveNames(bool derive) const;
  // Makes the derived aliases a read left pending, all at once.
  void GiveAliases() const;
  // The name the DOS view shows: a long name whole in capitals where a
  // long-name path can carry it and no other name of the directory is
  // alike but for case (dos/long_names.h), else its DOS name.
  ShellString ShownName(std::size_t at) const;
  // The name a lookup of the entry reports: the first this session showed
  // for it, where a sibling has taken that away since, so that a name the
  // shell holds stays the one its searches give; else ShownName.
  ShellString ReportedName(std::size_t at) const;
  // Whether it is shown by its long name, and that name; unique where the
  // caller knows the name has no twin in case.
  bool ShowsLong(std::size_t at, bool unique, ShellString* shown = nullptr) const;
  // Lookup of a component: its DOS name, else its host name (exact, then
  // without regard to case where only one is so). -1 when nothing matches,
  // and for an entry without a DOS name.
  int Find(std::string_view component) const;
  // Exact host name only. -1 when absent.
  int FindHost(std::string_view hostName) const;
  // The names equal to text without regard to case: the first, and how
  // many (up to 2).
  struct CaseMatches {
    int first = -1;
    int count = 0;
  };
  CaseMatches FindWithoutCase(std::string_view text) const;

 private:
  // Every name by HashOf, made once a listing is asked often enough.
  mutable std::vector<std::uint64_t> byFolded;
  // With it, the places of the names that have a twin in case, in order.
  mutable std::vector<std::uint32_t> twins;
  mutable std::size_t slowLookups = 0;
  // The entry a lookup last found as the one name alike to it in case.
  mutable int knownUnique = -1;
  // The last text looked for without case, and what it found.
  mutable ShellString lastText;
  mutable CaseMatches lastMatches;
  CaseMatches FindWithoutCaseAnew(std::string_view text) const;
};


// May a listing read at clockNs (the wall clock just before the read) be
// kept while the directory's stamp stays stampNs? Not while a change could
// still get that same stamp.
bool ListingSettled(std::int64_t clockNs, std::int64_t stampNs);

// Listings are read once and kept while the directory is unchanged, since
// the same directories are asked for again and again.
class HostDirectoryCache {
 public:
  // nullptr when the directory cannot be read.
  const HostListing* Get(const std::string& hostDir);
  // Starts one DOS service: within it a directory is checked against the
  // disk once, however often the service walks through it.
  void BeginCall() {
    call_++;
    if (!perCommand_) checks_++;
  }
  // From here on a directory is checked once in a command instead: a
  // command walks the same directories service after service ("L" goes
  // through the drive's root and the Quake directory for every patch).
  // A listing then stays trusted until the next BeginCommand, which comes
  // wherever the disk may have changed: when the user has typed, a child
  // has run, or the shell itself has made a name.
  void CheckPerCommand() { perCommand_ = true; }
  void BeginCommand() { checks_++; }
  // How often a directory was read from the disk, and how many are held.
  std::uint64_t Reads() const { return reads_; }
  std::size_t Listings() const { return cache_.size(); }
  // The directories made current lately (the patch, the Quake directory)
  // are used again and again, however many others a command walks through:
  // they are never given up to make room.
  void Keep(const std::string& hostDir);
  // Whether the host spells names in UTF-8; set before the first read.
  // Listings read before are read again: their shown names follow from it.
  void SetUtf8(bool on);

 private:
  struct Cached {
    HostListing listing;
    os::DirectoryStamp stamp;
    bool settled = false;
    std::uint64_t checkedIn = 0;  // the service or command it was last checked in
    std::uint64_t usedInCall = 0;
    std::size_t bytes = 0;  // what the listing holds, for the bound
  };
  using Held = std::unordered_map<std::string, Cached>;
  void MakeRoom();
  Held::value_type* FindHeld(const std::string& hostDir);

  Held cache_;
  // The listings asked for last: a walk asks for the same few directories
  // service after service ("L": the Quake directory and the patch in
  // hand), and a path compared costs less than a path hashed.
  Held::value_type* recent_[2] = {};
  std::size_t heldBytes_ = 0;
  std::string kept_[4];
  std::uint64_t call_ = 1;
  std::uint64_t checks_ = 1;
  bool perCommand_ = false;
  bool utf8_ = false;
  std::uint64_t reads_ = 0;
  // The names and their lengths read last, their room kept for the next
  // read: "L" reads thousands of small directories.
  std::string read_;
  std::vector<std::uint8_t> lengths_;
};
