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

// The samples [*begin, *end) from kSpeechSpanMarginMs before the first loud frame to as
// long after the last (all of them when none is loud). The search normalises its features
// over the whole take, so long silence around a reading (a take through a device) would
// move its scores.
constexpr int kSpeechSpanMarginMs = 300;
void SpeechSpan(const std::vector<int16_t>& samples, size_t* begin, size_t* end);

}  // namespace zavenko
