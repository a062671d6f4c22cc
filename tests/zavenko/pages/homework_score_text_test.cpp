// A homework score's text against printf's "%.1f" in the C locale: the ties printf rounds to
// even, numbers whose tenths are not exact, signs, the edges of the fast reading and what
// lies beyond them, then a sweep of ordinary and arbitrary doubles.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "zavenko/pages/homework/score_text.h"

namespace zavtest {
namespace {

std::string Printf(double score) {
  char text[400];
  snprintf(text, sizeof text, "%.1f", score);
  return text;
}

TEST(HomeworkScoreText, WritesWhatPrintfWrites) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double score;
    const char* text;
  } cases[] = {
      {0, "0.0"},          {-0.0, "-0.0"},       {60.5, "60.5"},          {0.25, "0.2"},
      {0.75, "0.8"},       {2.25, "2.2"},        {-0.25, "-0.2"},         {0.05, "0.1"},
      {0.35, "0.3"},       {0.45, "0.5"},        {-0.04, "-0.0"},         {99.95, "100.0"},
      {86.66666666666667, "86.7"},               {1e15 - 0.25, "999999999999999.8"},
      {1e15, "1000000000000000.0"},              {1e300, nullptr},        {5e-324, "0.0"},
      {inf, "inf"},        {-inf, "-inf"},
  };
  for (const auto& c : cases) {
    const std::string expected = c.text ? c.text : Printf(c.score);
    EXPECT_EQ(zavenko::homework::OneDecimal(c.score), expected) << c.score;
    EXPECT_EQ(expected, Printf(c.score)) << c.score;
  }
  EXPECT_EQ(zavenko::homework::OneDecimal(std::nan("")), Printf(std::nan("")));
}

TEST(HomeworkScoreText, ASweepOfScoresAndArbitraryDoublesMatchesPrintf) {
  for (int hundredths = -20000; hundredths <= 20000; ++hundredths) {
    const double score = hundredths / 100.0;
    ASSERT_EQ(zavenko::homework::OneDecimal(score), Printf(score)) << score;
  }
  std::mt19937_64 random(20261230);
  for (int i = 0; i < 200000; ++i) {
    const uint64_t bits = random();
    double score;
    std::memcpy(&score, &bits, sizeof score);
    if (i % 2) score = std::ldexp(static_cast<double>(bits >> 11), -(static_cast<int>(i % 90)));
    if (!std::isfinite(score)) continue;  // no score; the sign of a NaN is printf's own
    ASSERT_EQ(zavenko::homework::OneDecimal(score), Printf(score)) << score;
  }
}

}  // namespace
}  // namespace zavtest
