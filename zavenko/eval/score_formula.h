// The server's per-sentence score formulas: arithmetic over the variables "x" and "X" (both
// the engine's score, 0..100), numbers, + - * / ^, parentheses and the functions min, max,
// abs, sqrt, floor, ceil, round, if(c, a, b) and the comparisons < <= > >= == != (1 or 0).
// The text comes from the service, so it is bounded: at most kMaxFormulaBytes and
// kMaxFormulaDepth nested parentheses or operators. Pure; any thread.
#pragma once

#include <string>

namespace zavenko {

constexpr size_t kMaxFormulaBytes = 512;
constexpr int kMaxFormulaDepth = 32;

// The formula's value at x = X = `score`; false (and `out` untouched) for a text that does
// not parse, is too long or too deep, or gives no finite number.
bool EvaluateScoreFormula(const std::string& formula, double score, double* out);

}  // namespace zavenko
