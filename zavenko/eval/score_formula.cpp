#include "zavenko/eval/score_formula.h"

#include <muParser.h>

#include <cmath>
#include <exception>

namespace zavenko {
namespace {

double Floor(double v) { return std::floor(v); }
double Ceil(double v) { return std::ceil(v); }
double Round(double v) { return std::round(v); }
double If(double condition, double then_value, double else_value) {
  return condition != 0 ? then_value : else_value;
}

// muParser parses without recursion, but a text nested past any real formula is refused
// before it is handed over: parentheses, and runs of signs ("---x"), each count one level.
bool WithinDepth(const std::string& text) {
  int open = 0, signs = 0;
  for (char c : text) {
    if (c == '(') {
      if (++open > kMaxFormulaDepth) return false;
    } else if (c == ')') {
      --open;
    }
    if (c == '-' || c == '+') {
      if (++signs > kMaxFormulaDepth) return false;
    } else if (c != ' ' && c != '\t') {
      signs = 0;
    }
  }
  return true;
}

}  // namespace

bool EvaluateScoreFormula(const std::string& formula, double score, double* out) {
  if (formula.empty() || formula.size() > kMaxFormulaBytes ||
      formula.find('\0') != std::string::npos || !WithinDepth(formula))
    return false;
  try {
    mu::Parser parser;
    double x = score, big_x = score;
    parser.DefineVar("x", &x);
    parser.DefineVar("X", &big_x);
    parser.DefineFun("floor", Floor);
    parser.DefineFun("ceil", Ceil);
    parser.DefineFun("round", Round);
    parser.DefineFun("if", If);
    parser.SetExpr(formula);
    const double v = parser.Eval();
    // One formula gives one number: "x, 2" is a list, not a score.
    if (parser.GetNumResults() != 1 || !std::isfinite(v)) return false;
    *out = v;
    return true;
  } catch (const mu::Parser::exception_type&) {
    return false;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace zavenko
