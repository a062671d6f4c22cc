// Time texts of the program: the 14-digit local time stamp YYYYMMDDhhmmss used for creation,
// login and sync times, its display forms, and clock texts of media files turned into
// seconds. Times are seconds since 1970 and are read in the local time zone. Pure functions
// (apart from reading the clock), callable from any thread.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace zavenko {

// The year as a plain number, every other field with two digits.
std::string FormatTimestamp14(int year, int month, int day, int hour, int minute, int second);
std::string FormatDate8(int year, int month, int day);

// Reads a 14-character stamp as local standard time (out-of-range fields roll over). False,
// with `out` untouched, for any other length.
bool ParseTimestamp14(const std::string& text, int64_t& out);

// "YYYY-MM-DD hh:mm" for a 14-character text; any other text comes back unchanged.
std::string FormatTimestampMinutes(const std::string& text);

// Local date of a milliseconds-since-1970 text as "YYYY.MM.D": two-digit month, the day
// without a leading zero. A text that is no number counts as 0.
std::string FormatMillisDate(const std::string& millis);

bool IsToday(int64_t time);

// Thread-safe local-time conversion; 0 on success, an errno value otherwise.
int ToLocalTime(std::tm& out, int64_t time);

// "h:m:s" in whole seconds, or -1 unless there are three fields.
int ClockToSeconds(const std::string& text);
// "m:s" or "m:s.fff" in seconds with milliseconds, or -1 unless there are two fields.
double MinSecToSeconds(const std::string& text);
// "h:m:s" or "h:m:s.fff" in seconds with milliseconds, or -1 unless there are three fields.
double ClockToSecondsFrac(const std::string& text);

}  // namespace zavenko
