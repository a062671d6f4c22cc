// Writes small sound files with libsndfile for the tests that read them.
#pragma once

#include <string>

namespace zavtest {

// A 16-bit PCM WAV file of `frames` frames of a quiet tone; throws when it cannot be written.
void MakeWav(const std::string& path, int sample_rate, long frames, int channels = 1);
// The same length of silence.
void MakeSilentWav(const std::string& path, int sample_rate, long frames, int channels = 1);
// A float (or, with `doubles`, 64-bit float) WAV file of a tone whose peak is `peak` of full
// scale (1.0); `overs` samples spread over the file are set to +4.0 and -4.0 in turn, as a
// mixer's output beyond full scale may hold.
void MakeFloatWav(const std::string& path, int sample_rate, long frames, int channels, double peak,
                  bool doubles = false, int overs = 0);

}  // namespace zavtest
