// Writes small sound files with libsndfile for the tests that read them.
#pragma once

#include <string>

namespace zavtest {

// A 16-bit PCM WAV file of `frames` frames of a quiet tone; throws when it cannot be written.
void MakeWav(const std::string& path, int sample_rate, long frames, int channels = 1);
// The same length of silence.
void MakeSilentWav(const std::string& path, int sample_rate, long frames, int channels = 1);

}  // namespace zavtest
