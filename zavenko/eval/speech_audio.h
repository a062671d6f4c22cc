// Reads a recording for scoring: any WAV layout libsndfile reads, mixed down to one
// channel and resampled to the model's 16000 Hz with libsamplerate. Any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zavenko {

constexpr int kSpeechSampleRate = 16000;
// Longest recording scored (seconds) and largest file read (bytes).
constexpr int kMaxSpeechSeconds = 120;
constexpr int64_t kMaxSpeechFileBytes = 64 << 20;

// False with `error` set for a missing, linked, oversized or unreadable file.
bool ReadSpeechSamples(const std::string& path, std::vector<int16_t>* samples, std::string* error);

// True when the samples hold speech at all: enough 10 ms frames clearly louder than both
// an absolute floor and the recording's own quietest frames (so steady noise is no speech).
bool HasSpeech(const std::vector<int16_t>& samples);

// The samples [*begin, *end) from kSpeechSpanMarginMs before the reading's first loud sample
// to as long after its last, within the take (all of it when no 10 ms frame is loud). The
// search normalises its features over the whole take, so long silence around a reading (a
// take through a device) would move its scores; and cutting at samples of the speech, not
// at the 10 ms grid, gives a reading the same scores wherever it starts in the take.
constexpr int kSpeechSpanMarginMs = 300;
void SpeechSpan(const std::vector<int16_t>& samples, size_t* begin, size_t* end);

}  // namespace zavenko
