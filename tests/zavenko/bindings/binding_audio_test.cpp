// The local engine's requests over the layer's test double: recordings made by flite in the
// test's own program folder are scored with the real model, converted, stored and answered;
// the evaluators that do not exist here answer "not available" at once.
#include "zavenko/bindings/binding_audio.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "engine/testing/test_layer.h"
#include "tests/support/raw_sqlite.h"
#include "tests/support/speech_maker.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wav_maker.h"
#include "zavenko/bindings/binding_coteval.h"
#include "zavenko/bindings/binding_speechevaluation.h"
#include "zavenko/bindings/binding_stspeechevaluation.h"
#include "zavenko/bridge/zav_message_delegate_set.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/json_text.h"

namespace zavenko {
namespace {

using engine::ProcessMessage;
using engine::RefPtr;

// Twelve words, which is the count the word details are checked against. The text serves both as
// what is spoken and as the reference.
const char kSentence[] = "Good morning, my name is Li Ming. I like apples very much.";

// Starts from the base's Empty() so that the fixture can register just the four groups under test.
// The default constructor of the base is used by the registry test at the end.
class TestSet : public MessageDelegateSet {
 public:
  TestSet() : MessageDelegateSet(Empty()) {}
};

// The name and the arguments of one answer, the latter all read as strings in their order.
struct Reply {
  std::string name;
  std::vector<std::string> texts;
};

// Joins a runner, a delegate set, a test browser and a task backend. A request enters through
// `set_`, its work is run from `tasks_`, and the answer is picked up from what `browser_` was
// sent.
class AudioRequestTest : public ::testing::Test {
 protected:
  AudioRequestTest() : browser_(new engine::testing::TestBrowser(3)) {
    // The folder and the user id are set before the database is first asked for: user 7's results
    // are later read from 7.db in this folder.
    runner_.SetAppDir(dir_.path());
    // A file below temp makes sure the folder exists; the recordings named in the requests are
    // placed there.
    dir_.WriteFile("temp/.keep", "");
    runner_.SetCurUserId(7);
    runner_.GetUserDb();
    binding_audio::createBindingDelegates(&set_);
    binding_coteval::createBindingDelegates(&set_);
    binding_speechevaluation::createBindingDelegates(&set_);
    binding_stspeechevaluation::createBindingDelegates(&set_);
  }

  // A failed ASSERT_TRUE returns from this helper only; the calling test goes on without the
  // recording.
  void Record(const std::string& name, const std::string& text) {
    ASSERT_TRUE(zavtest::MakeSpeech(dir_.Join("temp/" + name + ".wav"), text));
  }

  // Sends the request, runs every posted task and answers the one reply.
  Reply Send(const std::string& name, const std::vector<std::string>& args) {
    RefPtr<ProcessMessage> m = ProcessMessage::Create(name);
    for (size_t i = 0; i < args.size(); ++i) m->GetArgumentList()->SetString(i, args[i]);
    EXPECT_TRUE(set_.OnProcessMessageReceived(RefPtr<engine::Browser>(browser_.get()), m));
    // The answer may come from a posted task, so the queue is run dry before the sent messages are
    // read.
    tasks_.RunUntilIdle();
    Reply r;
    auto sent = browser_->sent();
    // Cleared after `sent` was copied, so that a second Send in the same test again sees exactly
    // one message.
    browser_->ClearSent();
    EXPECT_EQ(1u, sent.size()) << name;
    // EXPECT_EQ does not stop the test, so an empty list has to return here before sent[0] is
    // read.
    if (sent.empty()) return r;
    r.name = sent[0]->GetName();
    for (size_t i = 0; i < sent[0]->args().GetSize(); ++i)
      r.texts.push_back(sent[0]->args().GetString(i));
    return r;
  }

  zavtest::TempDir dir_;
  engine::testing::TestTaskBackend tasks_;
  ZavRunner runner_;
  TestSet set_;
  RefPtr<engine::testing::TestBrowser> browser_;
};

// Pastes its parts into JSON without escaping, so callers must keep quotes and backslashes out of
// them. `more` has to bring its own leading comma, as in `, "fullMark": 10`.
std::string Request(const std::string& wav, const std::string& text, const std::string& more = "") {
  return "{\"wavName\": \"" + wav + "\", \"refText\": \"" + text + "\"" + more + "}";
}

TEST_F(AudioRequestTest, ScoresScalesAndDetailsEveryWord) {
  Record("take", kSentence);
  const Reply r =
      Send("JsExt.SpeechEvalPlus#key", {Request("take", kSentence, ", \"fullMark\": 10")});
  EXPECT_EQ("JsExt.SpeechEvalPlus#key", r.name);
  ASSERT_EQ(3u, r.texts.size());
  EXPECT_EQ("", r.texts[2]);
  const double score = std::stod(r.texts[0]);
  EXPECT_GE(score, 7.5);
  EXPECT_LE(score, 10.0);
  // One decimal, as the pages show it.
  EXPECT_EQ(r.texts[0].size() - 2, r.texts[0].find('.'));
  rapidjson::Document detail;
  ASSERT_TRUE(ParseJsonText(r.texts[1], detail));
  ASSERT_TRUE(detail["words"].IsArray());
  EXPECT_EQ(12u, detail["words"].Size());
  EXPECT_STREQ("Good", detail["words"][0]["word"].GetString());
  EXPECT_TRUE(detail["words"][0]["read"].GetBool());
  // The overall score scaled to the full mark of 10, to one decimal.
  EXPECT_NEAR(score, detail["overall"].GetDouble() / 10, 0.0501);

  // The same recording against another text. No "fullMark" is given, and the score is then on a
  // scale of 100.
  const Reply other = Send("JsExt.SpeechEval",
                           {Request("take", "The weather is nice today, let us go to the park.")});
  EXPECT_LE(std::stod(other.texts[0]), 50.0);
  // The first score is out of 10, so it is multiplied to compare: 7.5 becomes 75. The gap of 30
  // asks for more than the two limits above, which alone would allow 75 against 50.
  EXPECT_GE(score * 10 - std::stod(other.texts[0]), 30.0);
}

TEST_F(AudioRequestTest, FormulaConvertsAndResultIsStored) {
  Record("take", kSentence);
  std::string text = kSentence;
  // The formula is registered under the reference text, so it must be in place before the request
  // with that text is sent.
  runner_.AddEvalParamsByText(text, 0, 0, 0, "x / 2 + 50");
  const Reply r = Send("JsExt.SpeechEvalActivity",
                       {Request("take", kSentence,
                                ", \"save\": {\"objId\": 0, \"unitId\": 12, \"unitType\": 3, "
                                "\"actionType\": 1, \"state\": 0, \"fileNo\": 2}")});
  ASSERT_EQ(3u, r.texts.size());
  rapidjson::Document detail;
  ASSERT_TRUE(ParseJsonText(r.texts[1], detail));
  const double overall = detail["overall"].GetDouble();
  // "overall" keeps the unconverted score while the first text carries the converted one: 80 would
  // be answered as 90.0. The margin allows for rounding to one decimal.
  EXPECT_NEAR(overall / 2 + 50, std::stod(r.texts[0]), 0.11);
  ASSERT_TRUE(detail.HasMember("resultUuid"));
  const std::string uuid = detail["resultUuid"].GetString();
  // The usual text form of a UUID: 32 hexadecimal digits and four hyphens.
  EXPECT_EQ(36u, uuid.size());
  zavtest::RawSqlite db(dir_.Join("7.db"));
  // The stored fraction must be the converted score, not "overall". The "unitType" of the request
  // lands in the column `type`, so a score of 90.0 reads back as "90.0|12|3|1|2".
  EXPECT_EQ(r.texts[0] + "|12|3|1|2",
            db.One("SELECT printf('%.1f', fraction), unitId, type, actionType, fileNo FROM "
                   "zav_resultlist WHERE resultUuid = '" +
                   uuid + "'"));
}

TEST_F(AudioRequestTest, SilentMissingAndBadRequests) {
  zavtest::MakeSilentWav(dir_.Join("temp/quiet.wav"), 16000, 32000);
  // This file exists, so "../outside" has to be refused for its name. The error is the one for bad
  // parameters, not the one for a missing recording.
  dir_.WriteFile("outside.wav", "x");
  // The rows that name "quiet" point at a recording that exists, so a refusal there comes from the
  // rest of the request. Silence itself is no bad request: it scores 0.0 but still brings details.
  struct Case {
    std::vector<std::string> args;
    const char* score;
    bool detail;
    const char* error;
  } cases[] = {
      {{Request("quiet", kSentence)}, "0.0", true, "没有检测到语音"},
      {{Request("missing", kSentence)}, "0.0", false, "录音文件不存在"},
      {{Request("../outside", kSentence)}, "0.0", false, "评测参数错误"},
      {{Request("quiet", kSentence, ", \"fullMark\": 0")}, "0.0", false, "评测参数错误"},
      {{Request("quiet", kSentence, ", \"save\": 3")}, "0.0", false, "评测参数错误"},
      {{"{\"wavName\": \"quiet\"}"}, "0.0", false, "评测参数错误"},
      {{"not json"}, "0.0", false, "评测参数错误"},
      {{std::string(100, '[') + std::string(100, ']')}, "0.0", false, "评测参数错误"},
      {{Request("quiet", kSentence), "extra"}, "0.0", false, "评测参数错误"},
      {{}, "0.0", false, "评测参数错误"},
  };
  for (const Case& c : cases) {
    const Reply r = Send("JsExt.SpeechEvalPartAbc#k", c.args);
    ASSERT_EQ(3u, r.texts.size());
    EXPECT_EQ(c.score, r.texts[0]) << (c.args.empty() ? "" : c.args[0]);
    // Compares whether there is any detail text, not what it says.
    EXPECT_EQ(c.detail, !r.texts[1].empty()) << (c.args.empty() ? "" : c.args[0]);
    EXPECT_EQ(c.error, r.texts[2]) << (c.args.empty() ? "" : c.args[0]);
  }
}

TEST_F(AudioRequestTest, UnavailableEvaluatorsAnswerAtOnce) {
  const char* const kNames[] = {"JsExt.CotEval",
                                "JsExt.CotEval#k",
                                "JsExt.SpeechEvaluation",
                                "JsExt.SpeechEvaluationPlus#k",
                                "JsExt.SpeechEvaluationActivity",
                                "JsExt.SpeechEvaluationPlusActivityABC",
                                "JsExt.SpeechEvaluationPartAbc",
                                "JsExt.SpeechEvaluationListenTest",
                                "JsExt.StSpeechEval",
                                "JsExt.StSpeechEvalPlus",
                                "JsExt.StSpeechEvalActivity#k",
                                "JsExt.StSpeechEvalPlusActivity",
                                "JsExt.StSpeechEvalPlusActivityABC",
                                "JsExt.StSpeechEvalPartAbc",
                                "JsExt.StSpeechEvalListenTest",
                                "JsExt.StSpeechEvalCustom"};
  for (const char* name : kNames) {
    RefPtr<ProcessMessage> m = ProcessMessage::Create(name);
    // The messages carry no arguments at all, and the evaluators must answer even so, under the
    // full name with its "#k".
    ASSERT_TRUE(set_.OnProcessMessageReceived(RefPtr<engine::Browser>(browser_.get()), m));
    // Answered without any task: nothing can leave the page waiting.
    EXPECT_EQ(0, tasks_.RunUntilIdle()) << name;
    auto sent = browser_->sent();
    browser_->ClearSent();
    ASSERT_EQ(1u, sent.size()) << name;
    EXPECT_EQ(name, sent[0]->GetName());
    ASSERT_EQ(3u, sent[0]->args().GetSize()) << name;
    EXPECT_EQ("0.0", sent[0]->args().GetString(0));
    EXPECT_EQ("评测服务不可用", sent[0]->args().GetString(2));
  }
  // Saving answers in another shape than the evaluators: two texts, with the status first, instead
  // of three.
  const Reply save = Send("JsExt.StSaveAudio#k", {"raw", "name"});
  EXPECT_EQ((std::vector<std::string>{"ZAV_ERROR", "评测服务不可用"}), save.texts);
  // Names that only begin like a request are nobody's.
  for (const char* name : {"JsExt.SpeechEvalX", "JsExt.CotEvalX", "JsExt.StSpeechEvalPlusX"})
    EXPECT_FALSE(set_.OnProcessMessageReceived(RefPtr<engine::Browser>(browser_.get()),
                                               ProcessMessage::Create(name)))
        << name;
}

TEST_F(AudioRequestTest, SaveAudioWritesTheWav) {
  // 3200 bytes are 1600 samples of 16 bits, which at 16000 per second last 100 ms, the length
  // expected in the answer.
  std::string raw(3200, '\0');
  // Only the high byte of each little-endian sample is set, to even values from 0 to 62, so
  // samples run from 0 to 62 * 256 = 15872.
  for (size_t i = 0; i < raw.size(); i += 2) raw[i + 1] = static_cast<char>(i % 64);
  dir_.WriteFile("temp/raw1", raw);
  RefPtr<ProcessMessage> m = ProcessMessage::Create("JsExt.SaveAudio#k");
  m->GetArgumentList()->SetString(0, "raw1");
  // The rate travels as an integer. Send() sets strings only, so this message is built by hand.
  m->GetArgumentList()->SetInt(1, 16000);
  m->GetArgumentList()->SetString(2, "saved");
  ASSERT_TRUE(set_.OnProcessMessageReceived(RefPtr<engine::Browser>(browser_.get()), m));
  tasks_.RunUntilIdle();
  auto sent = browser_->sent();
  ASSERT_EQ(1u, sent.size());
  EXPECT_EQ("ZAV_OK", sent[0]->args().GetString(0));
  EXPECT_EQ("saved", sent[0]->args().GetString(1));
  EXPECT_EQ(100, sent[0]->args().GetInt(2));
  // A 44-byte WAV header followed by the samples: 3244 bytes.
  EXPECT_EQ(44u + raw.size(), dir_.ReadFile("temp/saved.wav").size());
}

// The program's own set has every evaluation delegate in place.
TEST(AudioRegistry, TheDelegateSetClaimsTheEvaluationRequests) {
  engine::testing::TestTaskBackend tasks;
  // Built with the default constructor, with nothing registered by the test. Just the claim on
  // each name is checked; the posted tasks are not run and the answers are not read.
  MessageDelegateSet set;
  RefPtr<engine::testing::TestBrowser> browser(new engine::testing::TestBrowser(1));
  for (const char* name : {"JsExt.SpeechEval#k", "JsExt.SpeechEvalCustom", "JsExt.SaveAudio",
                           "JsExt.CotEval", "JsExt.SpeechEvaluation", "JsExt.StSaveAudio"})
    EXPECT_TRUE(set.OnProcessMessageReceived(RefPtr<engine::Browser>(browser.get()),
                                             ProcessMessage::Create(name)))
        << name;
}

}  // namespace
}  // namespace zavenko
