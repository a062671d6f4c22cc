// Figures of the scoring engine on readings that differ from the eval set's in the voice or
// the manner, not in the words: a voice raised as a child's is, pauses between words, very
// slow reading, and a word read as the other word of its minimal pair. Sentences of their
// own (voice_variations.cpp), split into a calibration and a figures half as the eval set is.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace evalbench {

// Runs job(i) for i in [0, n) (in worker processes) and gives back each job's line.
using ParallelJobs =
    std::function<std::vector<std::string>(size_t n, const std::function<std::string(size_t)>&)>;

// Makes the variations in `dir`, scores them and prints their "figure" lines. `argv` is the
// bench's: --calibrate takes the calibration half, --quick two voices; false when it holds
// --variations, which asks for these figures alone.
bool PrintVoiceVariations(int argc, char** argv, const std::string& dir, const ParallelJobs& run);

}  // namespace evalbench
