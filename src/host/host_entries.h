#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string_view>
#include <utility>

#include "host/os_directory.h"

// Six bytes, as a large directory holds one for every name.
struct __attribute__((packed)) HostDirEntry {
  std::uint32_t nameAt = 0;  // the host name, in HostListing::names
  // The form of its DOS name (kUpperForm, kPlainAlias, the number of its
  // derived alias, kNoDosName): the rest follows from the host name, so a
  // directory of thousands of long names holds no copy of them.
  std::uint8_t form = 0;
  // The host name's length as os::ReadDirectory gives it: kLongName for
  // one that long or longer, which ends at its NUL.
  std::uint8_t nameLength = 0;
};

// The host name that starts at text in a listing's names, of the length
// kept for it; one too long for that ends at its NUL.
inline std::string_view NameAt(const char* text, std::uint8_t length) {
  return length != os::kLongName ? std::string_view(text, length) : std::string_view(text);
}

// The entries of a listing, in a block of memory that first serves the
// work of making them: a directory's names are sorted in it, at more
// bytes a name than an entry takes, and the block is then cut down to the
// entries written over that work. A directory of hundreds of thousands of
// names so never holds the sort and its entries at once.
class HostEntries {
 public:
  HostEntries() = default;
  HostEntries(HostEntries&& other) noexcept { *this = std::move(other); }
  HostEntries& operator=(HostEntries&& other) noexcept {
    if (this != &other) {
      std::free(block_);
      block_ = std::exchange(other.block_, nullptr);
      size_ = std::exchange(other.size_, 0);
      room_ = std::exchange(other.room_, 0);
    }
    return *this;
  }
  HostEntries(const HostEntries&) = delete;
  HostEntries& operator=(const HostEntries&) = delete;
  ~HostEntries() { std::free(block_); }

  // Room of that many bytes for the work, untouched until used; no
  // entries until Settle. The entries, when made, start at its start.
  unsigned char* Work(std::size_t bytes) {
    std::free(block_);
    size_ = 0;
    room_ = bytes < sizeof(HostDirEntry) ? sizeof(HostDirEntry) : bytes;
    block_ = std::malloc(room_);
    if (!block_) throw std::bad_alloc();
    return static_cast<unsigned char*>(block_);
  }
  // The first count entries of the room are written: the rest goes back,
  // where that is worth a call (a small directory's rest is a few bytes).
  void Settle(std::size_t count) {
    std::size_t bytes = count * sizeof(HostDirEntry);
    if (room_ - bytes >= kWorthGivingBack) {
      if (void* smaller = std::realloc(block_, bytes == 0 ? sizeof(HostDirEntry) : bytes)) {
        block_ = smaller;
        room_ = bytes;
      }
    }
    size_ = count;
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  HostDirEntry& operator[](std::size_t at) { return static_cast<HostDirEntry*>(block_)[at]; }
  const HostDirEntry& operator[](std::size_t at) const { return static_cast<const HostDirEntry*>(block_)[at]; }
  const HostDirEntry* begin() const { return static_cast<const HostDirEntry*>(block_); }
  const HostDirEntry* end() const { return begin() + size_; }

 private:
  static constexpr std::size_t kWorthGivingBack = 4096;
  void* block_ = nullptr;
  std::size_t size_ = 0, room_ = 0;
};
