// The reading pages render while scorings on other threads load, read and clear the engine's
// one sentence list: each render must see its own unit's sentences only, and each scoring
// the sentence it took. Built again with ThreadSanitizer (scripts/tsan-tests.sh), where a
// race fails the run; here it checks what each thread saw.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/speech_maker.h"
#include "tests/support/temp_dir.h"
#include "zavenko/eval/form_file.h"
#include "zavenko/eval/sentence_list.h"
#include "zavenko/eval/speech_engine.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller_factory.h"

namespace zavenko {
namespace {

// Entry i of display and entry i of sentences are the same clause, once in the pupil's spelling
// and once in capitals for the form. SetUp walks both by one index, and the test reads entry 1 of
// each, so a unit needs lists of equal length with at least two clauses.
struct Unit {
  int id;
  std::vector<std::string> display;    // the clauses as the pupil reads them
  std::vector<std::string> sentences;  // the unit's form
};

// The two units share no clause, so a sentence of one showing up in a render or scoring of the
// other is noticed. Their order here is also the order of wavs_ and of the test's baseline scores.
const Unit kUnits[] = {
    {5, {"Good morning", "I like apples"}, {"GOOD MORNING", "I LIKE APPLES"}},
    {6, {"The weather is nice", "Let us go"}, {"THE WEATHER IS NICE", "LET US GO"}},
};

std::string Folder(const Unit& u) { return "unit_zip_dl/1/" + std::to_string(u.id) + "/"; }

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  // At the last word, to becomes text.size(), so from ends one past it and the loop stops. "Let us
  // go" gives from = 0, 4, 7, then 10 against a size of 9. Empty text still gives one empty word,
  // so calling back() on the result is valid.
  for (size_t from = 0, to; from <= text.size(); from = to + 1) {
    to = text.find(' ', from);
    if (to == std::string::npos) to = text.size();
    words.push_back(text.substr(from, to - from));
  }
  return words;
}

// The frame's clauses as the test template prints them: "[id|html]" each.
std::string Expected(const Unit& u) {
  std::string out;
  for (size_t i = 0; i < u.display.size(); ++i) {
    std::string spans;
    for (const std::string& w : Words(u.display[i]))
      spans += (spans.empty() ? "" : " ") +
               ("<span dcn=\"1\" class=\"fmt_txt fmt_normal\">" + w + "</span>");
    out += "[" + std::to_string(i) + "|" + spans + "]";
  }
  return out;
}

// Lets every thread start at once, so they overlap from the first call.
class StartBarrier {
 public:
  explicit StartBarrier(int threads) : left_(threads) {}
  // Works for one round, since left_ is not reset. The constructor's number must equal the threads
  // that call this, or those that came wait forever.
  void ArriveAndWait() {
    std::unique_lock<std::mutex> hold(lock_);
    if (--left_ == 0) {
      open_.notify_all();
      return;
    }
    // The predicate keeps a spurious wakeup from letting a thread through early.
    open_.wait(hold, [this] { return left_ == 0; });
  }

 private:
  std::mutex lock_;
  std::condition_variable open_;
  int left_;
};

class Problems {
 public:
  void Add(const std::string& what) {
    std::lock_guard<std::mutex> hold(lock_);
    ++count_;
    // Only the first ten texts are kept, to bound the failure message; count_ still counts every
    // problem.
    if (seen_.size() < 10) seen_.push_back(what);
  }
  int count() {
    std::lock_guard<std::mutex> hold(lock_);
    return count_;
  }
  std::string Text() {
    std::lock_guard<std::mutex> hold(lock_);
    std::string out;
    for (const std::string& s : seen_) out += s + "\n";
    return out;
  }

 private:
  std::mutex lock_;
  std::vector<std::string> seen_;
  int count_ = 0;
};

class ReadingThreads : public ::testing::Test {
 protected:
  void SetUp() override {
    runner_.SetAppDir(dir_.path());
    dir_.WriteFile("rorivivozu/reading_ifm.tpl",
                   "<TMPL_LOOP CLAUSE_INFO>[<TMPL_VAR CLAUSE_ID>|<TMPL_VAR CLAUSE_CONTENT>]"
                   "</TMPL_LOOP>");
    dir_.WriteFile("rorivivozu/reading_level2_ifm.tpl", "<TMPL_VAR CLAUSE_CONTENT>");
    for (const Unit& u : kUnits) {
      std::string list = "<xml><data>u.form</data><items>";
      std::vector<FormSentence> form;
      for (size_t i = 0; i < u.display.size(); ++i) {
        // Ids start at 0 and follow the order of the form, so CLAUSE_ID i belongs to form sentence
        // i.
        list += "<item><itemId>" + std::to_string(i) + "</itemId><content>" + u.display[i] +
                "</content></item>";
        form.push_back({u.sentences[i], Words(u.sentences[i])});
      }
      // The last item is the text's closing sound, no clause.
      dir_.WriteFile(Folder(u) + "list.xml",
                     list + "<item><itemId>9</itemId></item></items></xml>");
      ASSERT_TRUE(WriteFormFile(dir_.Join(Folder(u) + "u.form"), form));
      wavs_.push_back(dir_.Join(std::to_string(u.id) + ".wav"));
      // Speaks the second clause, the one the scorings compare with sentences[1].
      ASSERT_TRUE(zavtest::MakeSpeech(wavs_.back(), u.display[1])) << u.display[1];
    }
  }
  std::string Render(const char* name, const std::string& query) {
    // Each call makes its own controller, so rendering threads share none through this fixture.
    std::unique_ptr<PageController> page =
        createPageController(dir_.Join(std::string("rorivivozu/") + name));
    return page ? page->render(query) : "<no controller>";
  }
  std::string Frame(const Unit& u) {
    std::string text;
    for (char c : Render("reading_ifm.tpl", "unitType=1&unitId=" + std::to_string(u.id)))
      if (c != '\n') text += c;
    return text;
  }

  zavtest::TempDir dir_;
  ZavRunner runner_;
  std::vector<std::string> wavs_;
};

TEST_F(ReadingThreads, RendersAndScoringsAtOnceEachSeeTheirOwnSentences) {
  // Taken before any thread starts: the frames prove Expected right without concurrency, and the
  // scores become the reference for the threads.
  std::vector<double> baseline;
  for (size_t i = 0; i < 2; ++i) {
    ASSERT_EQ(Frame(kUnits[i]), Expected(kUnits[i]));
    const SpeechScore s = ScoreSpeechFile(wavs_[i], kUnits[i].sentences[1]);
    ASSERT_TRUE(s.ok) << s.error;
    baseline.push_back(s.overall);
  }

  constexpr int kRenderers = 3, kScorers = 2, kScorings = 2, kMinRenders = 20;
  StartBarrier barrier(kRenderers + kScorers);
  Problems problems;
  // Starts at the full number, not counted up by the threads, so a renderer cannot read 0 before
  // the scorers have begun.
  std::atomic<int> scorers_running{kScorers};
  std::atomic<int> renders{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kRenderers; ++t) {
    threads.emplace_back([&, t] {
      barrier.ArriveAndWait();
      // Goes on past the minimum while a scorer still runs, so that late scorings overlap with
      // renders too.
      for (int round = 0; round < kMinRenders || scorers_running > 0; ++round) {
        // Thread and round together pick the unit: threads 0 and 2 begin with unit 5, thread 1
        // with unit 6, and each then alternates.
        const Unit& u = kUnits[(t + round) % 2];
        const std::string frame = Frame(u);
        if (frame != Expected(u))
          problems.Add("frame of unit " + std::to_string(u.id) + ": " + frame);
        const std::string one =
            Render("reading_level2_ifm.tpl", "unitType=1&cId=1&unitId=" + std::to_string(u.id));
        // cId=1 is the second clause, so its last word must close a span: "apples" for unit 5,
        // "go" for unit 6.
        if (one.find(Words(u.display[1]).back() + "</span>") == std::string::npos)
          problems.Add("clause of unit " + std::to_string(u.id) + ": " + one);
        ++renders;
      }
    });
  }
  for (int t = 0; t < kScorers; ++t) {
    threads.emplace_back([&, t] {
      barrier.ArriveAndWait();
      for (int round = 0; round < kScorings; ++round) {
        const size_t which = (t + round) % 2;
        const Unit& u = kUnits[which];
        std::string text;
        {
          // Held over load, read and clear together, because the list is shared: released in
          // between, another thread could replace the sentences before they are read. The text is
          // copied out, so scoring runs after the release.
          SentenceListLock lock;
          EngineLoadForm(dir_.Join(Folder(u) + "u.form").c_str());
          text = EngineGetSentenceText(1);
          EngineClearSentences();
        }
        if (text != u.sentences[1])
          problems.Add("scored text of unit " + std::to_string(u.id) + ": " + text);
        const SpeechScore s = ScoreSpeechFile(wavs_[which], text);
        // Compared exactly, as the same recording and text must score the same as they did alone.
        if (!s.ok || s.overall != baseline[which])
          problems.Add("score of unit " + std::to_string(u.id) + ": " + std::to_string(s.overall));
      }
      --scorers_running;
    });
  }
  // The threads use the test's locals by reference, so they must end before the results are read
  // and the locals go.
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(problems.count(), 0) << problems.Text();
  EXPECT_GE(renders, kRenderers * kMinRenders);
  // A render leaves nothing loaded.
  EXPECT_EQ(EngineGetSentenceText(0), "");
}

}  // namespace
}  // namespace zavenko
