// The server's per-sentence score formulas, evaluated by muParser: its arithmetic and
// functions over the variables "x" and "X" (both the engine's score, 0..100), plus floor,
// ceil, round and if(c, a, b). The text comes from the service, so it is bounded: at most
// kMaxFormulaBytes, NUL-free, and at most kMaxFormulaDepth nested parentheses or signs in a
// row. Pure; any thread.
#pragma once

#include <string>

namespace zavenko {

constexpr size_t kMaxFormulaBytes = 512;
constexpr int kMaxFormulaDepth = 16;

// The formula's value at x = X = `score`; false (and `out` untouched) for a text that does
// not parse, is too long or too deep, or gives no finite number.
bool EvaluateScoreFormula(const std::string& formula, double score, double* out);

}  // namespace zavenko
