// The local scoring engine: PocketSphinx with its US English model scores how well a
// recording reads a reference text.
//
// A take is first normalised for the speaker: stretched by each of a few factors (which
// lowers every frequency, as a child's voice needs for an adult model), its beginning aligned
// at each by two quick probe decoders, and the best fitting factor kept. Long pauses inside
// the take are cut short before the searches, so they move neither the feature normalisation
// nor the word scores; the fluency counts them at their real length.
//
// Per recording two searches run over the same frames, in parallel on two decoders: a
// forced alignment of the reference's phones (a grammar with only the reference words in
// order, optional pauses between them, beside each word a garbage phone loop that catches
// a substituted word and a skip that catches a dropped one, and beside its vowels and final
// consonant their near misses, see speech_rivals.h) and a free phone loop. A phone's goodness
// of pronunciation is its aligned minus its free log-likelihood per frame; a word's score is
// a logistic of its phones' mean. When two neighbouring words both score as not read, the
// alignment runs once more with a cheaper garbage path for those two, so that a replaced word
// gives its neighbour back the frames it took. A word said with a near miss ("bed" for "bad")
// scores below 60 but counts as read, once an alignment without that near miss confirms it
// fits clearly worse.
//
// Scores, all 0..100: a word's `score`; `accuracy`, 0.6 the mean word score + 0.4 the
// lowest; `completeness`, the share of words read (score at least kWordFoundScore);
// `fluency`, from pauses of 0.4 s and more inside the reading (more for longer ones) and the
// speaking rate (read phones per second of speech, below a floor);
// `overall`, 0.4 accuracy + 0.4 completeness + 0.2 fluency, clamped to 0..100. Silence
// around the reading is left out of the search (see SpeechSpan), and a quiet take is raised
// to a speaking level first (see AtSpeakingLevel). A take with speech in it always gets a
// score, a low one when the grammar cannot follow it to its end (another text read).
//
// The model is loaded once per process, on the first scoring (never on the UI thread:
// callers score on the file thread or a pool), and released by SpeechEngineShutdown.
// Scorings run one at a time; the same samples and text always give the same result.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zavenko {

constexpr double kWordFoundScore = 52.0;

struct SpeechWordScore {
  std::string text;   // the word as the reference writes it
  double score = 0;   // 0..100
  bool read = false;  // false: dropped or replaced by another word
  int start_ms = 0, end_ms = 0;
  // What the score was made of, for a read word: the mean goodness of pronunciation of its
  // phones (natural log per frame), the lowest of them and the share of its phones of at
  // most 3 frames.
  double gop = 0, min_gop = 0, short_share = 0;
};

struct SpeechScore {
  bool ok = false;
  std::string error;  // set when !ok: no model, unreadable recording, "no speech", ...
  double overall = 0, accuracy = 0, completeness = 0, fluency = 0;
  std::vector<SpeechWordScore> words;
  int duration_ms = 0;
};

// Error texts of the engine (shown to the user).
extern const char kSpeechNoSpeech[];    // silent or empty recording
extern const char kSpeechNoWords[];     // reference without English words
extern const char kSpeechNoModel[];     // model files missing or unreadable
extern const char kSpeechNotAligned[];  // the decoder could not read the recording at all

// Where the model is; the Debian package's files unless the caller says otherwise. Only
// the first scoring's paths count.
struct SpeechModelPaths {
  std::string acoustic_model = "/usr/share/pocketsphinx/model/en-us/en-us";
  std::string dictionary = "/usr/share/pocketsphinx/model/en-us/cmudict-en-us.dict";
};

// Scores 16 kHz mono samples against the reference text (UTF-8).
SpeechScore ScoreSpeech(const std::vector<int16_t>& samples, const std::string& reference,
                        const SpeechModelPaths& paths = SpeechModelPaths());
// Reads the WAV file (any rate and channel count) and scores it.
SpeechScore ScoreSpeechFile(const std::string& wav_path, const std::string& reference,
                            const SpeechModelPaths& paths = SpeechModelPaths());

// Loads the model now (the first scoring would); false when it cannot be loaded. The
// milliseconds the load took go to `load_ms` when given.
bool SpeechEngineLoad(const SpeechModelPaths& paths = SpeechModelPaths(),
                      double* load_ms = nullptr);
// Frees the model; a later scoring loads it again.
void SpeechEngineShutdown();

}  // namespace zavenko
