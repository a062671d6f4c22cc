// What the page tests that speak into the microphone share: the suite with a microphone of
// its own, a sentence spoken by the speech maker as the microphone plays it, and the shell's
// client that has the speaker say the next clip whenever the page asks for a recording. UI
// thread only.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/app.h"
#include "tests/support/fifo_microphone.h"
#include "tests/support/speech_maker.h"
#include "tests/support/temp_dir.h"
#include "tests/zavenko/pages/page_window_fixture.h"
#include "tests/zavenko/pages/shell_client.h"
#include "zavenko/eval/speech_audio.h"

namespace zavtest {

// `text` spoken into `out`, with a little quiet before, as a speaker draws breath; false
// when no speech maker could say it. Made in `dir`.
inline bool SpeakClip(const TempDir& dir, const char* text, std::vector<int16_t>* out) {
  const std::string wav = dir.Join("spoken.wav");
  std::vector<int16_t> spoken;
  std::string error;
  if (!MakeSpeech(wav, text) || !zavenko::ReadSpeechSamples(wav, &spoken, &error)) return false;
  out->assign(FifoMicrophone::kRate * 3 / 10, 0);
  out->insert(out->end(), spoken.begin(), spoken.end());
  return true;
}

// The browser side as the program wires it; each recording request first has `mic` say the
// next of `says` (an empty one: the speaker keeps quiet). `recordings` counts the requests.
class SayingClient : public zavenko::ShellClient {
 public:
  SayingClient(const std::string& dir, FifoMicrophone* mic, std::vector<std::vector<int16_t>> says)
      : ShellClient(dir), mic_(mic), says_(std::move(says)) {}
  size_t recordings = 0;

 protected:
  void Saw(const zavenko::engine::ProcessMessage& m) override {
    if (m.GetName() != "JsExt.Recording") return;
    if (recordings < says_.size() && !says_[recordings].empty()) mic_->Play(says_[recordings]);
    ++recordings;
  }

 private:
  FifoMicrophone* mic_;
  std::vector<std::vector<int16_t>> says_;
};

// A PageWindowFixture whose suite has a microphone of its own (mic_), an ALSA FIFO that
// hears silence between the clips it is given to play.
template <class Client>
class SpeakingPageFixture : public PageWindowFixture<Client> {
 protected:
  // Starts the suite: `prepare` makes the suite's clips and files in the folder, then the
  // microphone is put in place before the web process starts, so that both read the same
  // ALSA configuration.
  static void StartSpeakingSuite(const std::function<void(TempDir&)>& prepare) {
    setenv("JACK_NO_START_SERVER", "1", 1);
    PageWindowFixture<Client>::StartSuite([&prepare](TempDir& dir) {
      if (prepare) prepare(dir);
      mic_ = new FifoMicrophone(dir.path(), 0);
      dir.WriteFile("temp/.made", "");
    });
  }
  static void TearDownTestSuite() {
    PageWindowFixture<Client>::TearDownTestSuite();
    delete mic_;
    mic_ = nullptr;
  }

  static inline FifoMicrophone* mic_ = nullptr;
};

}  // namespace zavtest
