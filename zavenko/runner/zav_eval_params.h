// The per-sentence scoring record of the evaluation code, and the local evaluator's two
// entry points that the start-up and the shutdown call.
#pragma once

#include <string>

namespace zavenko {

struct EvalParams {
  float pvValue = 0;
  float wvValue = 0;
  float wcValue = 0;
  std::string formula;
};

// The evaluation type that names the local engine, in the settings the pages read and in
// the exam window's reports. The vendor evaluators (the two cloud services, the maker's
// library, the external evaluator) cannot be built on this platform, so the pages are
// always led to this one.
constexpr int kLocalEvalType = 0;

// Prepares the external evaluator's folder "coteval" in the program folder: creates it when
// missing, removes everything in it except "COTEval.exe", "blank.wav" and "zhiying.dll", and
// answers whether those three are present.
bool CheckCotEvalFolder();

// Releases what the local engine loaded; parts never loaded are left alone.
void EngineShutdown();
// The scoring engine, which only the browser process links, hands its release here when it
// loads its model, so that the core's shutdown frees it without linking it.
void SetEngineRelease(void (*release)());

}  // namespace zavenko
