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

// True when the samples hold speech at all: at least kMinSpeechMs of 10 ms frames some
// kSpeechAboveFloorDb louder than the take's own floor (its quietest frames), so a quiet
// microphone's speech counts and steady noise at any level does not; frames under an
// absolute floor of about -64 dBFS never count, so digital silence and faint hiss are
// no speech.
constexpr int kMinSpeechMs = 80;  // a short word ("a") read quickly
constexpr double kSpeechAboveFloorDb = 12.0;
bool HasSpeech(const std::vector<int16_t>& samples);

// The samples as the scoring hears them: a take whose speech is quieter than about -28 dBFS
// (a quiet or distant microphone) raised to a usual speaking level, any other take as it is.
// The search sees the same frames either way, but the dither it adds and the level at which
// SpeechSpan cuts are fixed, so a quiet take left as it is scores differently.
std::vector<int16_t> AtSpeakingLevel(const std::vector<int16_t>& samples);

// The samples [*begin, *end) from kSpeechSpanMarginMs before the reading's first loud sample
// to as long after its last, within the take (all of it when no 10 ms frame is loud). The
// search normalises its features over the whole take, so long silence around a reading (a
// take through a device) would move its scores; and cutting at samples of the speech, not
// at the 10 ms grid, gives a reading the same scores wherever it starts in the take.
constexpr int kSpeechSpanMarginMs = 300;
void SpeechSpan(const std::vector<int16_t>& samples, size_t* begin, size_t* end);

}  // namespace zavenko
