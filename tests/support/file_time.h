#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <string>

// A file's times as a test sets them: the modification time and the access
// time alike.

struct CalendarTime {
  int year, month, day, hour, minute, second;
};

inline std::tm TmOf(const CalendarTime& when) {
  std::tm t = {};
  t.tm_year = when.year - 1900;
  t.tm_mon = when.month - 1;
  t.tm_mday = when.day;
  t.tm_hour = when.hour;
  t.tm_min = when.minute;
  t.tm_sec = when.second;
  t.tm_isdst = -1;
  return t;
}

// Seconds since 1970 of the time read as UTC, or as local time in the
// test's own zone.
inline std::time_t UtcSeconds(const CalendarTime& when) {
  std::tm t = TmOf(when);
  return timegm(&t);
}
inline std::time_t LocalSeconds(const CalendarTime& when) {
  std::tm t = TmOf(when);
  return mktime(&t);
}

// False when the file's times cannot be set.
inline bool SetFileTimes(const std::string& path, const timespec& time) {
  timespec times[2] = {time, time};
  return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}
inline bool SetFileTimes(const std::string& path, std::time_t seconds, long nanoseconds = 0) {
  return SetFileTimes(path, timespec{seconds, nanoseconds});
}
