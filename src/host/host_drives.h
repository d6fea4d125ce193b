#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dos/dos.h"
#include "host/host_directory.h"

// The DOS view of the host's file system: drive letters over host
// directories, a current directory per drive (host_drives.cpp), names
// resolved component by component without regard to case (host_names.cpp),
// the directory search (host_search.cpp), host paths in DOS form and back
// (host_paths.cpp). Only the host layer uses this.
class HostDrives {
 public:
  // mapping is the value of TALMEX_DRIVES, or nullptr for the host's own
  // drives (os::DefaultDrives: C: over "/" on POSIX, the machine's drives on
  // Windows). False with a one-line reason when an entry is malformed or its
  // directory missing.
  bool Configure(const char* mapping, std::string& error);
  // Makes the drive holding hostCwd current, with that directory current.
  bool StartAt(const std::string& hostCwd, std::string& error);

  char CurrentDrive() const { return current_; }
  DosStatus CurrentDirOfDrive(char drive, ShellString& directory);
  // Changes the DOS directory and the host working directory with it.
  DosStatus ChangeDir(std::string_view path);

  DosStatus FindFirst(std::string_view pattern, std::uint8_t mask, FileEntry& entry);
  DosStatus FindNext(FileEntry& entry);

  struct Resolved {
    // 0 when the entry exists; 2 when only the last component is missing
    // (hostPath then ends in that component as the host spells a new
    // name); 3 or 15 otherwise.
    DosStatus status = kDosPathNotFound;
    std::string hostPath;   // absolute host path
  };
  Resolved Resolve(std::string_view dosName);
  // The listing of a host directory as the searches see it; nullptr when
  // it cannot be read.
  const HostListing* ListingOf(const std::string& hostDir) { return directories_.Get(hostDir); }

  // A word of a command tail as the child gets it: an option (it begins
  // with "-") as typed; a name in its host spelling, relative when the word
  // is relative and stays below the current directory, absolute otherwise.
  // Nothing when the word is a path that lies on no drive.
  std::optional<std::string> HostWord(std::string_view word);

  // On a UTF-8 host, typed names (code page 437) go to it in UTF-8.
  void SetUtf8Names(bool on) {
    utf8Names_ = on;
    directories_.SetUtf8(on);
  }
  // See HostDirectoryCache: directories checked once in a command, not in
  // every service, and where a command begins.
  void CheckPerCommand() { directories_.CheckPerCommand(); }
  void BeginCommand() { directories_.BeginCommand(); }

  // A host path as a DOS path on the drive with the longest matching
  // directory, each component by its DOS name; nothing when outside, or
  // when it would pass 255 characters (then tooLong, where given, is set).
  std::optional<std::string> DosPathOf(const std::string& hostPath, bool* tooLong = nullptr);

 private:
  struct Drive {
    bool mapped = false;
    std::string root;                 // host directory, no trailing slash ("" for /)
    std::string current;              // host path below root, "" or "/a/b"
  };
  // Where a DOS name leads: the drive, the host names of its components
  // below the drive's root, and the last component's host spelling when
  // only it is missing.
  struct Walk {
    char drive = 0;
    std::vector<std::string> hostParts;
    std::string missing;
    // The directory reached, as JoinHost spells the drive's root with
    // hostParts; where the walk found every component.
    std::string hostDir;
  };
  int DriveHolding(const std::string& path, std::string& rest) const;
  DosStatus WalkTo(std::string_view dosName, Walk& walk);
  std::string WalkedPath(const Walk& walk) const;
  int FindInListing(const HostListing& listing, std::string_view component) const;
  std::string NewHostName(std::string_view component) const;
  DosStatus NextMatch(FileEntry& entry);
  // Whole, however long: the callers refuse what DOS cannot hold.
  std::string DosPathBelow(char drive, const std::vector<std::string>& hostParts);
  // The same for a directory, false where "C:\" and it would pass 255
  // characters: a full name is never cut.
  bool DosDirBelow(char drive, const std::vector<std::string>& hostParts, std::string& below);

  // The host directories of the latest searches with wildcards: FindNext
  // goes on in the directory FindFirst found, as DOS does, without walking
  // to it again for every entry.
  struct OpenSearch {
    std::uint32_t number = 0;
    std::string hostDir;
  };
  OpenSearch searches_[8];
  std::uint32_t lastSearch_ = 0;

  Drive drives_[26];
  char current_ = 'C';
  bool utf8Names_ = false;
  HostDirectoryCache directories_;
};
