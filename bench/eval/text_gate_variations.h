// Figures of the scoring engine on variations of takes and texts, on sentences of their own:
// every voice's readings at a tenth and a twentieth of their level (a quiet microphone),
// short words, noise alone, and the texts typed with typographic quotes, dashes and
// full-width forms; and how many readings of another sentence got an error for a score.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace evalbench {

// Runs job(i) for i in [0, n) on the bench's worker processes; each answer is one line.
using ParallelRun =
    std::function<std::vector<std::string>(size_t n, const std::function<std::string(size_t)>&)>;

// Makes the takes in `dir` and prints the figures. `other_scorings`: the main set's
// scorings of readings against another sentence, as the bench describes them (a scoring
// that failed begins with "-1"). `quick`: two voices, clean only.
void PrintTextGateFigures(const std::string& dir, const ParallelRun& run,
                          const std::vector<std::string>& other_scorings, bool quick);

}  // namespace evalbench
