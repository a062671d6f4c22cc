// Scoring a spoken sentence for real: WebKitGTK under a display, a page that records from a
// microphone of the test's own (an ALSA device fed from a FIFO) while flite or espeak-ng speaks a
// sentence into it, has the browser save the take, asks the local engine for its score with
// "JsExt.SpeechEval" and shows it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app.h"
#include "tests/support/fifo_microphone.h"
#include "tests/support/page_engine.h"
#include "tests/support/speech_maker.h"
#include "tests/support/temp_dir.h"
#include "zavenko/bridge/zav_message_delegate_set.h"
#include "zavenko/bridge/zav_resource_manager.h"
#include "zavenko/bridge/zav_scheme.h"
#include "zavenko/eval/speech_audio.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace {

using engine::Browser;
using engine::ProcessMessage;
using engine::RefPtr;

const char kSentence[] = "Good morning, my name is Li Ming. I like apples very much.";
const char kOther[] = "The weather is nice today, let us go to the park.";

// The program's delegate set first; "Test.Speak" starts the speaker talking into the
// microphone, other "Test." messages are kept.
class SpeakingClient : public engine::ClientHandler {
 public:
  SpeakingClient(const std::string& app_dir, zavtest::FifoMicrophone* mic,
                 const std::vector<int16_t>* speech)
      : mic_(mic), speech_(speech), manager_(new engine::ResourceManager()) {
    SetupResourceManager(manager_, app_dir);
  }
  bool OnProcessMessageReceived(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) override {
    if (set.OnProcessMessageReceived(browser, m)) return true;
    if (m->GetName() == "Test.Speak") {
      mic_->Play(*speech_);
      return true;
    }
    own.push_back(m);
    return true;
  }
  RefPtr<engine::ResourceManager> GetResourceManager() override { return manager_; }
  RefPtr<ProcessMessage> Find(const std::string& name) const {
    for (auto& m : own)
      if (m->GetName() == name) return m;
    return nullptr;
  }

  MessageDelegateSet set;
  std::vector<RefPtr<ProcessMessage>> own;

 private:
  zavtest::FifoMicrophone* mic_;
  const std::vector<int16_t>* speech_;
  RefPtr<engine::ResourceManager> manager_;
};

// Records `seconds`, starting the speaker with the first level, saves the take as "take",
// asks for its score against the page's reference text and shows the answer; then reports
// what the page shows.
const char kPage[] = R"(<!DOCTYPE html><meta charset="utf-8">
<div id="score"></div><div id="error"></div>
<script>
var params = new URLSearchParams(location.search);
var refText = params.get('ref'), seconds = Number(params.get('seconds'));
function done(extra) {
  app.sendMessage('Test.Done', [document.getElementById('score').textContent,
                                document.getElementById('error').textContent, extra]);
}
var evalKey = app.setMessageCallback('JsExt.SpeechEval', function(name, args) {
  document.getElementById('score').textContent = args[0];
  document.getElementById('error').textContent = args[2];
  done(args[1]);
  return true;
});
var saveKey = app.setMessageCallback('JsExt.RecordSave', function(name, args) {
  if (args[0] !== 'ZAV_OK') { done('save: ' + args[1]); return true; }
  app.sendMessage(evalKey, [JSON.stringify({wavName: args[1], refText: refText})]);
  return true;
});
var speaking = false;
app.startRecording(seconds, function(name, args) {
  if (args[0] === 'ZAV_DECIBEL') {
    if (!speaking) { speaking = true; app.sendMessage('Test.Speak', []); }
    return;
  }
  if (args[0] !== 'ZAV_OK') { done('record: ' + args[0]); return; }
  app.sendMessage(saveKey, [args[4], args[6], 'take']);
});
</script>)";

class SpeechEvalWebkit : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("JACK_NO_START_SERVER", "1", 1);
    dir_ = new zavtest::TempDir();
    const std::string wav = dir_->Join("spoken.wav");
    std::string error;
    const std::string espeak_wav = dir_->Join("spoken-espeak.wav");
    speech_ = new std::vector<int16_t>();
    espeak_ = new std::vector<int16_t>();
    spoken_ = zavtest::MakeSpeech(wav, kSentence) && ReadSpeechSamples(wav, speech_, &error) &&
              zavtest::MakeSpeech(espeak_wav, kSentence, {"espeak-ng", "en-us", 150}) &&
              ReadSpeechSamples(espeak_wav, espeak_, &error);
    // Before the web process starts, so that it reads the same ALSA configuration; silent
    // until the speaker talks.
    mic_ = new zavtest::FifoMicrophone(dir_->path(), 0);
    runner_ = new ZavRunner();
    runner_->SetAppDir(dir_->path());
    dir_->WriteFile("temp/.made", "");  // the start-up makes the program's folders
    dir_->WriteFile("rorivivozu/speak.html", kPage);
    runner_->CreateJobPools();
    ok_ = zavtest::StartPageEngine(ZAV_TEST_WEBEXT_DIR, dir_->path());
  }
  static void TearDownTestSuite() {
    if (ok_) engine::Shutdown();
    delete runner_;
    delete mic_;
    delete speech_;
    delete espeak_;
    delete dir_;
  }
  void SetUp() override {
    ASSERT_TRUE(ok_) << "no display: run under xvfb-run";
    ASSERT_TRUE(spoken_) << "flite or espeak-ng could not speak the sentence";
  }

  // Opens the page with reference `ref`; the shown score and error, or false when the page
  // never finished.
  bool SpeakAndScore(const std::vector<int16_t>* speech, const std::string& ref, std::string* score,
                     std::string* error, std::string* detail) {
    RefPtr<SpeakingClient> client(new SpeakingClient(dir_->path(), mic_, speech));
    // The speech plus a second for the level that starts it and a pause after it.
    const int seconds = static_cast<int>(speech->size() / FifoMicrophone::kRate) + 2;
    std::string url =
        "http://webapps/rorivivozu/speak.html?seconds=" + std::to_string(seconds) + "&ref=";
    for (char c : ref) {
      const char* hex = "0123456789ABCDEF";
      const unsigned char u = static_cast<unsigned char>(c);
      if (isalnum(u)) {
        url += c;
      } else {
        url += '%';
        url += hex[u >> 4];
        url += hex[u & 15];
      }
    }
    RefPtr<Browser> b = zavtest::OpenTestPage(client, url);
    SpeakingClient* c = client.get();
    engine::RunMessageLoopUntil([c] { return c->Find("Test.Done") != nullptr; }, 60000);
    RefPtr<ProcessMessage> done = client->Find("Test.Done");
    b->CloseBrowser();
    if (!done) return false;
    *score = done->args().GetString(0);
    *error = done->args().GetString(1);
    *detail = done->args().GetString(2);
    return true;
  }

  using FifoMicrophone = zavtest::FifoMicrophone;
  static zavtest::TempDir* dir_;
  static FifoMicrophone* mic_;
  static std::vector<int16_t>* speech_;  // flite's reading
  static std::vector<int16_t>* espeak_;  // espeak-ng's
  static ZavRunner* runner_;
  static bool ok_, spoken_;
};
zavtest::TempDir* SpeechEvalWebkit::dir_ = nullptr;
zavtest::FifoMicrophone* SpeechEvalWebkit::mic_ = nullptr;
std::vector<int16_t>* SpeechEvalWebkit::speech_ = nullptr;
std::vector<int16_t>* SpeechEvalWebkit::espeak_ = nullptr;
ZavRunner* SpeechEvalWebkit::runner_ = nullptr;
bool SpeechEvalWebkit::ok_ = false;
bool SpeechEvalWebkit::spoken_ = false;

// The sentence spoken is the page's reference: a high score; the same speech against another
// sentence: a low one, well below it, in either voice. Both are what the page shows (about
// 82 and 42 with flite, 78 and 33 with espeak-ng, wherever the speech starts in the take).
TEST_F(SpeechEvalWebkit, PageShowsHighScoreForTheSentenceSpokenAndLowForAnother) {
  struct Case {
    const char* ref;
    double low, high;
  } cases[] = {{kSentence, 70.0, 100.0}, {kOther, 0.0, 55.0}};
  const struct {
    const char* name;
    const std::vector<int16_t>* speech;
  } voices[] = {{"flite", speech_}, {"espeak-ng", espeak_}};
  for (const auto& voice : voices) {
    SCOPED_TRACE(voice.name);
    double shown_scores[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
      const Case& k = cases[i];
      SCOPED_TRACE(k.ref);
      std::string score, error, detail;
      ASSERT_TRUE(SpeakAndScore(voice.speech, k.ref, &score, &error, &detail))
          << "the page did not finish";
      EXPECT_EQ("", error) << detail;
      ASSERT_FALSE(score.empty()) << detail;
      const double shown = std::stod(score);
      RecordProperty(std::string(voice.name) + (i == 0 ? "_matched_score" : "_other_score"), score);
      EXPECT_GE(shown, k.low) << detail;
      EXPECT_LE(shown, k.high) << detail;
      shown_scores[i] = shown;
    }
    EXPECT_GE(shown_scores[0] - shown_scores[1], 25.0);
  }
}

}  // namespace
}  // namespace zavenko
