// The service's score formulas: arithmetic over x, bounded against hostile texts.
#include "zavenko/eval/score_formula.h"

#include <gtest/gtest.h>

#include <string>

namespace zavenko {
namespace {

TEST(ScoreFormula, Evaluates) {
  // Powers group to the right: 2 ^ 3 ^ 2 is 2 ^ 9 = 512, where grouping to the left would give 64.
  struct Case {
    const char* formula;
    double x, value;
  } cases[] = {
      {"x", 80, 80},
      {"X * 0.9 + 10", 80, 82},
      {"x/2+50", 60, 80},
      {"-x + 100", 30, 70},
      {"(x - 20) * 1.25", 60, 50},
      {"2 ^ 3 ^ 2", 0, 512},
      {"min(x, 90)", 95, 90},
      {"max(x * 1.1, 0)", 50, 55},
      {"if(x >= 60, x + 5, x)", 60, 65},
      {"if(x >= 60, x + 5, x)", 59, 59},
      {"sqrt(x) * 10", 64, 80},
      {"round(x / 3)", 10, 3},
      {"1e2 - x", 40, 60},
  };
  for (const Case& c : cases) {
    // No case expects -1, so a call that returns true without writing a value fails below.
    double v = -1;
    ASSERT_TRUE(EvaluateScoreFormula(c.formula, c.x, &v)) << c.formula;
    EXPECT_DOUBLE_EQ(c.value, v) << c.formula;
  }
}

TEST(ScoreFormula, RefusesWhatDoesNotParseOrIsHostile) {
  // The explicit length keeps the NUL inside the four-byte case; as a C string it would end at x,
  // a valid formula.
  const std::string cases[] = {
      "",
      "x +",
      "y * 2",
      "system(1)",
      "min()",
      "x, 2",
      "x / 0",
      "(x",
      "x)",
      "1..2",
      std::string("x\0+1", 4),
      std::string(100000, '('),
      std::string(20, '(') + "x" + std::string(20, ')'),
      std::string(600, ' ') + "x",
      "-" + std::string(60, '-') + "x",
  };
  for (const std::string& f : cases) {
    // A refusal must leave the output untouched, so 42 has to survive the call.
    double v = 42;
    EXPECT_FALSE(EvaluateScoreFormula(f, 50, &v)) << f.substr(0, 40);
    EXPECT_EQ(42, v);
  }
}

}  // namespace
}  // namespace zavenko
