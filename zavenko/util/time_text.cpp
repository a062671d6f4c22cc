#include "zavenko/util/time_text.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <vector>

#include "zavenko/util/string_util.h"

namespace zavenko {
namespace {

std::string two_digits(int v) { return (v >= 0 && v < 10 ? "0" : "") + std::to_string(v); }

// The milliseconds of a fraction text: its first three characters weigh 100, 10 and 1; a
// character that is not a digit counts 0; further characters are ignored.
int fraction_millis(const std::string& fraction) {
  static const int kWeights[3] = {100, 10, 1};
  int ms = 0;
  for (size_t i = 0; i < 3 && i < fraction.size(); ++i) {
    if (fraction[i] >= '0' && fraction[i] <= '9') ms += (fraction[i] - '0') * kWeights[i];
  }
  return ms;
}

// Seconds with milliseconds of a "s" or "s.fff" field.
double seconds_with_fraction(const std::string& field) {
  int seconds = StringToIntClamped(field);
  int ms = 0;
  if (field.find('.') != std::string::npos) {
    std::vector<std::string> parts = SplitString(field, ".", false);
    if (parts.size() == 2) {
      seconds = StringToIntClamped(parts[0]);
      ms = fraction_millis(parts[1]);
    }
  }
  return seconds + ms * 0.001;
}

}  // namespace

std::string FormatTimestamp14(int year, int month, int day, int hour, int minute, int second) {
  return std::to_string(year) + two_digits(month) + two_digits(day) + two_digits(hour) +
         two_digits(minute) + two_digits(second);
}

std::string FormatDate8(int year, int month, int day) {
  return std::to_string(year) + two_digits(month) + two_digits(day);
}

bool ParseTimestamp14(const std::string& text, int64_t& out) {
  if (text.size() != 14) return false;
  std::tm tm{};
  tm.tm_year = StringToIntClamped(text.substr(0, 4)) - 1900;
  tm.tm_mon = StringToIntClamped(text.substr(4, 2)) - 1;
  tm.tm_mday = StringToIntClamped(text.substr(6, 2));
  tm.tm_hour = StringToIntClamped(text.substr(8, 2));
  tm.tm_min = StringToIntClamped(text.substr(10, 2));
  tm.tm_sec = StringToIntClamped(text.substr(12, 2));
  tm.tm_isdst = 0;
  out = static_cast<int64_t>(std::mktime(&tm));
  return true;
}

std::string FormatTimestampMinutes(const std::string& text) {
  if (text.size() != 14) return text;
  // Built in one piece: lists call this for every row.
  const char* t = text.data();
  const char minutes[16] = {t[0], t[1], t[2], t[3], '-',  t[4], t[5],  '-',
                            t[6], t[7], ' ',  t[8], t[9], ':',  t[10], t[11]};
  return std::string(minutes, sizeof minutes);
}

std::string FormatMillisDate(const std::string& millis) {
  // A number out of the 64-bit range counts as none.
  bool beyond = false;
  int64_t ms = ReadLeadingInt64(millis, &beyond);
  if (beyond) ms = 0;
  std::tm tm{};
  if (ToLocalTime(tm, ms / 1000) != 0) return "";
  return std::to_string(tm.tm_year + 1900) + "." + two_digits(tm.tm_mon + 1) + "." +
         std::to_string(tm.tm_mday);
}

bool IsToday(int64_t time) {
  std::tm now{};
  std::tm then{};
  if (ToLocalTime(now, static_cast<int64_t>(std::time(nullptr))) != 0) return false;
  if (ToLocalTime(then, time) != 0) return false;
  return now.tm_year == then.tm_year && now.tm_mon == then.tm_mon && now.tm_mday == then.tm_mday;
}

int ToLocalTime(std::tm& out, int64_t time) {
  std::time_t t = static_cast<std::time_t>(time);
  if (localtime_r(&t, &out) == nullptr) return errno != 0 ? errno : EINVAL;
  return 0;
}

int ClockToSeconds(const std::string& text) {
  // The three non-empty parts between the colons, found in place: a timed test reads
  // thousands of these for one page.
  size_t start[3] = {0, 0, 0}, length[3] = {0, 0, 0};
  int parts = 0;
  for (size_t at = 0; at <= text.size();) {
    const size_t colon = std::min(text.find(':', at), text.size());
    if (colon > at) {
      if (parts == 3) return -1;
      start[parts] = at;
      length[parts++] = colon - at;
    }
    at = colon + 1;
  }
  if (parts != 3) return -1;
  auto part = [&](int k) { return StringToIntClamped(text.substr(start[k], length[k])); };
  // Summed in 64 bits: absurd hour counts saturate instead of overflowing.
  int64_t total = int64_t{part(0)} * 3600 + int64_t{part(1)} * 60 + part(2);
  if (total > INT_MAX) return INT_MAX;
  if (total < INT_MIN) return INT_MIN;
  return static_cast<int>(total);
}

double MinSecToSeconds(const std::string& text) {
  std::vector<std::string> f = SplitString(text, ":", false);
  if (f.size() != 2) return -1;
  return StringToIntClamped(f[0]) * 60.0 + seconds_with_fraction(f[1]);
}

double ClockToSecondsFrac(const std::string& text) {
  std::vector<std::string> f = SplitString(text, ":", false);
  if (f.size() != 3) return -1;
  return StringToIntClamped(f[0]) * 3600.0 + StringToIntClamped(f[1]) * 60.0 +
         seconds_with_fraction(f[2]);
}

}  // namespace zavenko
