// Local-time cases assume TZ=Asia/Shanghai (UTC+8, no daylight saving), which the test
// registration sets.
#include "zavenko/util/time_text.h"

#include <gtest/gtest.h>

#include <ctime>

namespace zavenko {
namespace {

TEST(TimeText, FormatsPadEveryFieldButTheYear) {
  EXPECT_EQ(FormatTimestamp14(2018, 9, 5, 7, 3, 0), "20180905070300");
  EXPECT_EQ(FormatTimestamp14(2018, 12, 31, 23, 59, 59), "20181231235959");
  EXPECT_EQ(FormatDate8(2018, 12, 31), "20181231");
  // The year 987 stays three digits, so this text has seven characters instead of eight.
  EXPECT_EQ(FormatDate8(987, 1, 2), "9870102");
}

TEST(TimeText, ParseTimestamp14ReadsLocalTime) {
  const struct {
    const char* text;
    int64_t seconds;
  } cases[] = {
      {"20180905070300", 1536102180},
      {"20181231235959", 1546271999},
      {"20181301000000", 1546272000},  // month 13 rolls over into January 2019
  };
  for (const auto& c : cases) {
    // Starting from -1 exposes a call that returns true without storing a result.
    int64_t out = -1;
    EXPECT_TRUE(ParseTimestamp14(c.text, out)) << c.text;
    EXPECT_EQ(out, c.seconds) << c.text;
  }
  // Empty, 13-digit and 15-digit texts: one digit either way is enough to be refused.
  for (const char* bad : {"", "2018090507030", "201809050703000"}) {
    // The marker 42 shows that a refused text leaves the output untouched.
    int64_t out = 42;
    EXPECT_FALSE(ParseTimestamp14(bad, out)) << bad;
    EXPECT_EQ(out, 42);
  }
}

TEST(TimeText, DisplayForms) {
  EXPECT_EQ(FormatTimestampMinutes("20180905070300"), "2018-09-05 07:03");
  EXPECT_EQ(FormatTimestampMinutes("2018"), "2018");
  // The month is padded but the day is not, hence "09.5".
  EXPECT_EQ(FormatMillisDate("1536120000000"), "2018.09.5");  // 2018-09-05 12:00 local
  EXPECT_EQ(FormatMillisDate("1545998400000"), "2018.12.28");
  // Text without a number counts as 0 ms, which is 08:00 on 1 January 1970 in UTC+8.
  EXPECT_EQ(FormatMillisDate("not a number"), "1970.01.1");
}

TEST(TimeText, IsTodayComparesLocalDates) {
  int64_t now = static_cast<int64_t>(std::time(nullptr));
  EXPECT_TRUE(IsToday(now));
  // Without daylight saving, 24 hours always lands on the neighbouring date.
  EXPECT_FALSE(IsToday(now - 24 * 3600));
  EXPECT_FALSE(IsToday(now + 24 * 3600));
}

TEST(TimeText, ToLocalTimeFillsFields) {
  std::tm tm{};
  ASSERT_EQ(ToLocalTime(tm, 1536102180), 0);
  // tm_year counts from 1900 and tm_mon from 0, so 118 and 8 mean September 2018.
  EXPECT_EQ(tm.tm_year, 118);
  EXPECT_EQ(tm.tm_mon, 8);
  EXPECT_EQ(tm.tm_mday, 5);
  EXPECT_EQ(tm.tm_hour, 7);
  EXPECT_EQ(tm.tm_min, 3);
}

TEST(TimeText, ClockTextsToSeconds) {
  // 1*3600 + 2*60 + 3 = 3723.
  EXPECT_EQ(ClockToSeconds("1:02:03"), 3723);
  EXPECT_EQ(ClockToSeconds("1:2"), -1);
  EXPECT_EQ(ClockToSeconds("1::2"), -1);  // empty fields are dropped
  // Fraction digits count by place and stop at milliseconds: ".05" adds 0.05, ".1234" adds 0.123.
  const struct {
    const char* text;
    double seconds;
  } min_sec[] = {
      {"1:02.5", 62.5}, {"1:02.05", 62.05}, {"1:02.1234", 62.123},
      {"1:02", 62.0},   {"0:01.x5", 1.05},  // a non-digit counts 0 in its place
      {"102", -1},      {"1:2:3", -1},
  };
  for (const auto& c : min_sec) EXPECT_NEAR(MinSecToSeconds(c.text), c.seconds, 1e-9) << c.text;
  // Three fields are required but the fraction is optional: 0*3600 + 1*60 + 2.25 = 62.25.
  const struct {
    const char* text;
    double seconds;
  } clock[] = {
      {"0:01:02.250", 62.25},
      {"1:00:00", 3600.0},
      {"01:02.250", -1},
  };
  for (const auto& c : clock) EXPECT_NEAR(ClockToSecondsFrac(c.text), c.seconds, 1e-9) << c.text;
}

}  // namespace
}  // namespace zavenko
