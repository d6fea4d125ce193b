#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// A length-prefixed string of fixed capacity. Whatever does not fit is cut
// off on assignment, as the shell's strings always were: no allocation, no
// overflow, no error.
template <std::size_t Capacity>
class FixedString {
  static_assert(Capacity > 0 && Capacity <= 255);

 public:
  static constexpr std::size_t kCapacity = Capacity;

  constexpr FixedString() = default;
  FixedString(std::string_view text) { Assign(text); }
  FixedString(const char* text) { Assign(std::string_view(text)); }
  FixedString(const std::string& text) { Assign(std::string_view(text)); }
  template <std::size_t Other>
  FixedString(const FixedString<Other>& other) { Assign(other.View()); }

  FixedString& operator=(std::string_view text) { Assign(text); return *this; }
  FixedString& operator=(const char* text) { Assign(std::string_view(text)); return *this; }
  FixedString& operator=(const std::string& text) { Assign(std::string_view(text)); return *this; }
  template <std::size_t Other>
  FixedString& operator=(const FixedString<Other>& other) { Assign(other.View()); return *this; }

  void Assign(std::string_view text) {
    length_ = static_cast<std::uint8_t>(text.size() < Capacity ? text.size() : Capacity);
    std::memmove(chars_, text.data(), length_);
  }
  void Append(std::string_view text) {
    std::size_t room = Capacity - length_;
    std::size_t n = text.size() < room ? text.size() : room;
    std::memmove(chars_ + length_, text.data(), n);
    length_ = static_cast<std::uint8_t>(length_ + n);
  }
  void Append(char c) {
    if (length_ < Capacity) chars_[length_++] = c;
  }
  // Removes count characters from index on (0-based); clipped to the text.
  void Delete(std::size_t index, std::size_t count) {
    if (index >= length_) return;
    if (count > length_ - index) count = length_ - index;
    std::memmove(chars_ + index, chars_ + index + count, length_ - index - count);
    length_ = static_cast<std::uint8_t>(length_ - count);
  }
  void Truncate(std::size_t length) {
    if (length < length_) length_ = static_cast<std::uint8_t>(length);
  }
  void Clear() { length_ = 0; }

  std::size_t Length() const { return length_; }
  bool Empty() const { return length_ == 0; }
  char operator[](std::size_t i) const { return chars_[i]; }
  char& operator[](std::size_t i) { return chars_[i]; }
  unsigned char Byte(std::size_t i) const { return static_cast<unsigned char>(chars_[i]); }
  char Last() const { return length_ ? chars_[length_ - 1] : '\0'; }
  std::string_view View() const { return std::string_view(chars_, length_); }
  operator std::string_view() const { return View(); }

  friend bool operator==(const FixedString& a, std::string_view b) { return a.View() == b; }
  template <std::size_t Other>
  friend bool operator==(const FixedString& a, const FixedString<Other>& b) { return a.View() == b.View(); }

 private:
  std::uint8_t length_ = 0;
  char chars_[Capacity];
};

using ShellString = FixedString<255>;
using PathString = FixedString<79>;

// Concatenation yields a ShellString, cut at 255 characters.
inline ShellString operator+(const ShellString& a, std::string_view b) {
  ShellString result = a;
  result.Append(b);
  return result;
}
inline ShellString operator+(const ShellString& a, char b) {
  ShellString result = a;
  result.Append(b);
  return result;
}
inline ShellString operator+(std::string_view a, const ShellString& b) {
  ShellString result = a;
  result.Append(b.View());
  return result;
}
inline ShellString operator+(const char* a, const ShellString& b) { return std::string_view(a) + b; }
inline ShellString operator+(const ShellString& a, const char* b) { return a + std::string_view(b); }
inline ShellString operator+(const ShellString& a, const ShellString& b) {
  ShellString result = a;
  result.Append(b.View());
  return result;
}
