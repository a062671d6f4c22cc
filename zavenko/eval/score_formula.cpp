#include "zavenko/eval/score_formula.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace zavenko {
namespace {

// A recursive descent whose depth is counted, so no text can recurse further than
// kMaxFormulaDepth levels.
class Parser {
 public:
  Parser(const std::string& text, double x) : s_(text), x_(x) {}

  bool Parse(double* out) {
    double v = 0;
    if (!Comparison(&v, 0)) return false;
    Blanks();
    if (i_ != s_.size() || !std::isfinite(v)) return false;
    *out = v;
    return true;
  }

 private:
  void Blanks() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t')) ++i_;
  }
  bool Eat(const char* token) {
    Blanks();
    size_t n = 0;
    while (token[n]) ++n;
    if (s_.compare(i_, n, token) != 0) return false;
    i_ += n;
    return true;
  }

  bool Comparison(double* v, int depth) {
    if (depth > kMaxFormulaDepth || !Sum(v, depth + 1)) return false;
    static const char* const kOps[] = {"<=", ">=", "==", "!=", "<", ">"};
    for (;;) {
      int op = -1;
      for (int k = 0; k < 6 && op < 0; ++k)
        if (Eat(kOps[k])) op = k;
      if (op < 0) return true;
      double r = 0;
      if (!Sum(&r, depth + 1)) return false;
      const bool t[] = {*v <= r, *v >= r, *v == r, *v != r, *v<r, *v> r};
      *v = t[op] ? 1.0 : 0.0;
    }
  }
  bool Sum(double* v, int depth) {
    if (depth > kMaxFormulaDepth || !Product(v, depth + 1)) return false;
    for (;;) {
      double r = 0;
      if (Eat("+")) {
        if (!Product(&r, depth + 1)) return false;
        *v += r;
      } else if (Eat("-")) {
        if (!Product(&r, depth + 1)) return false;
        *v -= r;
      } else {
        return true;
      }
    }
  }
  bool Product(double* v, int depth) {
    if (depth > kMaxFormulaDepth || !Power(v, depth + 1)) return false;
    for (;;) {
      double r = 0;
      if (Eat("*")) {
        if (!Power(&r, depth + 1)) return false;
        *v *= r;
      } else if (Eat("/")) {
        if (!Power(&r, depth + 1)) return false;
        *v /= r;
      } else {
        return true;
      }
    }
  }
  bool Power(double* v, int depth) {
    if (depth > kMaxFormulaDepth || !Unary(v, depth + 1)) return false;
    if (!Eat("^")) return true;
    double r = 0;
    if (!Power(&r, depth + 1)) return false;
    *v = std::pow(*v, r);
    return true;
  }
  bool Unary(double* v, int depth) {
    if (depth > kMaxFormulaDepth) return false;
    if (Eat("-")) {
      if (!Unary(v, depth + 1)) return false;
      *v = -*v;
      return true;
    }
    if (Eat("+")) return Unary(v, depth + 1);
    return Primary(v, depth + 1);
  }
  bool Primary(double* v, int depth) {
    if (depth > kMaxFormulaDepth) return false;
    Blanks();
    if (i_ >= s_.size()) return false;
    if (Eat("(")) return Comparison(v, depth + 1) && Eat(")");
    const char c = s_[i_];
    if ((c >= '0' && c <= '9') || c == '.') {
      const size_t b = i_;
      while (i_ < s_.size() && ((s_[i_] >= '0' && s_[i_] <= '9') || s_[i_] == '.')) ++i_;
      if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
        size_t j = i_ + 1;
        if (j < s_.size() && (s_[j] == '+' || s_[j] == '-')) ++j;
        if (j < s_.size() && s_[j] >= '0' && s_[j] <= '9') {
          i_ = j;
          while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
        }
      }
      const std::string number = s_.substr(b, i_ - b);
      char* end = nullptr;
      *v = std::strtod(number.c_str(), &end);
      return end && *end == '\0';
    }
    std::string name;
    while (i_ < s_.size() && ((s_[i_] >= 'a' && s_[i_] <= 'z') || (s_[i_] >= 'A' && s_[i_] <= 'Z')))
      name += s_[i_++];
    if (name == "x" || name == "X") {
      *v = x_;
      return true;
    }
    if (name.empty() || !Eat("(")) return false;
    std::vector<double> args;
    do {
      double a = 0;
      if (args.size() >= 3 || !Comparison(&a, depth + 1)) return false;
      args.push_back(a);
    } while (Eat(","));
    if (!Eat(")")) return false;
    const size_t n = args.size();
    if (name == "min" && n == 2)
      *v = std::fmin(args[0], args[1]);
    else if (name == "max" && n == 2)
      *v = std::fmax(args[0], args[1]);
    else if (name == "abs" && n == 1)
      *v = std::fabs(args[0]);
    else if (name == "sqrt" && n == 1)
      *v = std::sqrt(args[0]);
    else if (name == "floor" && n == 1)
      *v = std::floor(args[0]);
    else if (name == "ceil" && n == 1)
      *v = std::ceil(args[0]);
    else if (name == "round" && n == 1)
      *v = std::round(args[0]);
    else if (name == "if" && n == 3)
      *v = args[0] != 0 ? args[1] : args[2];
    else
      return false;
    return true;
  }

  const std::string& s_;
  const double x_;
  size_t i_ = 0;
};

}  // namespace

bool EvaluateScoreFormula(const std::string& formula, double score, double* out) {
  if (formula.empty() || formula.size() > kMaxFormulaBytes ||
      formula.find('\0') != std::string::npos)
    return false;
  return Parser(formula, score).Parse(out);
}

}  // namespace zavenko
