// The engine's sentence list shared by every thread at once, as the program shares it: pages
// rendering a unit's clauses through the core, scorings of sentences taken from the list on
// the real model, units loading and clearing two different form files, and the model shut
// down while scorings run. Built a second time with ThreadSanitizer by `make test`, where a
// race fails the run; here it checks what each thread saw.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/reading_unit_maker.h"
#include "tests/support/speech_maker.h"
#include "tests/support/temp_dir.h"
#include "zavenko/eval/form_file.h"
#include "zavenko/eval/sentence_list.h"
#include "zavenko/eval/speech_engine.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace {

using zavtest::ReadingSpan;

// Two units of the reading pop-up, each with a form file of its own.
struct Unit {
  int id;
  std::string form;
  std::vector<std::string> display;    // the clauses as the pupil reads them
  std::vector<std::string> sentences;  // the form file's sentences, word by word below
};

const Unit kUnits[] = {
    {5,
     "a.form",
     {"Good morning", "I like apples very much"},
     {"GOOD MORNING", "I LIKE APPLES VERY MUCH"}},
    {6,
     "b.form",
     {"The weather is nice", "Let us go to the park"},
     {"THE WEATHER IS NICE", "LET US GO TO THE PARK"}},
};

std::string UnitFolder(const Unit& u) { return "unit_zip_dl/1/" + std::to_string(u.id) + "/"; }

void MakeUnit(const zavtest::TempDir& dir, const Unit& u) {
  std::string list = "<xml><data>" + u.form + "</data><items>";
  std::vector<FormSentence> form;
  for (size_t i = 0; i < u.display.size(); ++i) {
    list += "<item><itemId>" + std::to_string(i) + "</itemId><content>" + u.display[i] +
            "</content></item>";
    FormSentence s;
    s.text = u.sentences[i];
    for (size_t from = 0, to; from <= s.text.size(); from = to + 1) {
      to = s.text.find(' ', from);
      if (to == std::string::npos) to = s.text.size();
      s.words.push_back(s.text.substr(from, to - from));
    }
    form.push_back(s);
  }
  // The last item is the page's closing sound, never a clause.
  list += "<item><itemId>9</itemId><content>Bye.</content></item></items></xml>";
  dir.WriteFile(UnitFolder(u) + "list.xml", list);
  ASSERT_TRUE(WriteFormFile(dir.Join(UnitFolder(u) + u.form), form));
}

// The clause HTML of a whole unit as the fragment template writes it.
std::string Spans(const std::string& display) {
  std::string out;
  for (size_t from = 0, to; from <= display.size(); from = to + 1) {
    to = display.find(' ', from);
    if (to == std::string::npos) to = display.size();
    out += (out.empty() ? "" : " ") + ReadingSpan(display.substr(from, to - from));
  }
  return out;
}

std::string ExpectedClauses(const Unit& u) {
  std::string out;
  for (size_t i = 0; i < u.display.size(); ++i)
    out += "[" + std::to_string(i) + "|" + Spans(u.display[i]) + "|]\n";
  return out;
}

// Every field of a score, doubles to the last bit, so two scorings compare as texts.
std::string Describe(const SpeechScore& s) {
  char buf[256];
  std::snprintf(buf, sizeof buf, "ok=%d err=%s overall=%a acc=%a compl=%a flu=%a ms=%d\n", s.ok,
                s.error.c_str(), s.overall, s.accuracy, s.completeness, s.fluency, s.duration_ms);
  std::string out = buf;
  for (const SpeechWordScore& w : s.words) {
    std::snprintf(buf, sizeof buf, "%s %a %d %d-%d %a %a %a\n", w.text.c_str(), w.score, w.read,
                  w.start_ms, w.end_ms, w.gop, w.min_gop, w.short_share);
    out += buf;
  }
  return out;
}

// Lets every thread start at once, so they overlap from the first call.
class StartBarrier {
 public:
  explicit StartBarrier(int threads) : left_(threads) {}
  void ArriveAndWait() {
    std::unique_lock<std::mutex> hold(lock_);
    if (--left_ == 0) {
      open_.notify_all();
      return;
    }
    open_.wait(hold, [this] { return left_ == 0; });
  }

 private:
  std::mutex lock_;
  std::condition_variable open_;
  int left_;
};

// What the threads saw that they should not have, kept to the first few.
class Problems {
 public:
  void Add(const std::string& what) {
    std::lock_guard<std::mutex> hold(lock_);
    ++count_;
    if (seen_.size() < 10) seen_.push_back(what);
  }
  int count() const { return count_; }
  std::string Text() const {
    std::string out;
    for (const std::string& s : seen_) out += s + "\n";
    return out;
  }

 private:
  std::mutex lock_;
  std::vector<std::string> seen_;
  int count_ = 0;
};

bool IsWholeSentence(const std::string& text) {
  if (text.empty()) return true;  // another thread cleared the list in between
  for (const Unit& u : kUnits)
    for (const std::string& s : u.sentences)
      if (text == s) return true;
  return false;
}

class SentenceListThreads : public ::testing::Test {
 protected:
  void SetUp() override {
    runner_.SetAppDir(dir_.path());
    zavtest::MakeReadingTemplate(dir_);
    for (const Unit& u : kUnits) {
      MakeUnit(dir_, u);
      // Each scoring reads the unit's second sentence.
      wavs_.push_back(dir_.Join(std::to_string(u.id) + ".wav"));
      ASSERT_TRUE(zavtest::MakeSpeech(wavs_.back(), u.display[1])) << u.display[1];
    }
  }
  std::string FormPath(const Unit& u) const { return dir_.Join(UnitFolder(u) + u.form); }

  zavtest::TempDir dir_;
  ZavRunner runner_;
  std::vector<std::string> wavs_;
};

TEST_F(SentenceListThreads, RendersScoringsLoadsAndAShutdownAtOnce) {
  // What one thread alone sees; the threads below must see exactly this.
  std::vector<std::string> baseline;
  for (size_t i = 0; i < 2; ++i) {
    const Unit& u = kUnits[i];
    ASSERT_EQ(runner_.GetInnerTplFmtHtml(u.id, 1), ExpectedClauses(u)) << u.id;
    ASSERT_EQ(runner_.GetInnerTplFmtHtml_L2(u.id, 1, 1), Spans(u.display[1])) << u.id;
    const SpeechScore s = ScoreSpeechFile(wavs_[i], u.sentences[1]);
    ASSERT_TRUE(s.ok) << s.error;
    baseline.push_back(Describe(s));
  }
  EngineClearSentences();

  constexpr int kRenderers = 3, kLoaders = 2, kScorers = 2;
  constexpr int kMinRounds = 30;  // renders and loads go on at least this long
  StartBarrier barrier(kRenderers + kLoaders + kScorers + 1);
  Problems problems;
  std::atomic<int> scorers_running{kScorers};
  std::atomic<int> renders{0}, loads{0};

  // The shutdown waits for the first finished scoring and then frees the model while the
  // other scorings are under way; every scorer goes on until one of its scorings began after
  // it, so each also scores on the model loaded again.
  std::mutex shutdown_lock;
  std::condition_variable shutdown_cv;
  int scorings_done = 0;
  std::atomic<bool> shut_down{false};

  std::vector<std::thread> threads;
  for (int t = 0; t < kRenderers; ++t) {
    threads.emplace_back([&, t] {
      barrier.ArriveAndWait();
      for (int round = 0; round < kMinRounds || scorers_running > 0; ++round) {
        const Unit& u = kUnits[(t + round) % 2];
        const std::string all = runner_.GetInnerTplFmtHtml(u.id, 1);
        if (all != ExpectedClauses(u)) problems.Add("render of " + u.form + ": " + all);
        const std::string one = runner_.GetInnerTplFmtHtml_L2(u.id, 1, 1);
        if (one != Spans(u.display[1])) problems.Add("clause of " + u.form + ": " + one);
        ++renders;
      }
    });
  }
  for (int t = 0; t < kLoaders; ++t) {
    threads.emplace_back([&, t] {
      const Unit& u = kUnits[t % 2];
      barrier.ArriveAndWait();
      for (int round = 0; round < kMinRounds || scorers_running > 0; ++round) {
        // Unheld calls: any thread may load or clear in between, but a text is always one
        // whole sentence.
        if (EngineLoadForm(FormPath(u).c_str()) != 2) problems.Add("load of " + u.form);
        const std::string text = EngineGetSentenceText(round % 2);
        if (!IsWholeSentence(text)) problems.Add("torn sentence: " + text);
        if (round % 3 == 0) EngineClearSentences();
        // Held across the load and the reads: the list is this form's only.
        {
          SentenceListLock lock;
          EngineLoadForm(FormPath(u).c_str());
          for (int n = 0; n < 2; ++n)
            if (EngineGetSentenceText(n) != u.sentences[n])
              problems.Add("held list of " + u.form + " gave " + EngineGetSentenceText(n));
          if (EngineGetSentenceText(2) != "") problems.Add("a third sentence in " + u.form);
          EngineClearSentences();
        }
        ++loads;
      }
    });
  }
  for (int t = 0; t < kScorers; ++t) {
    threads.emplace_back([&, t] {
      barrier.ArriveAndWait();
      for (int round = 0;; ++round) {
        const size_t which = (t + round) % 2;
        const Unit& u = kUnits[which];
        const bool after_shutdown = shut_down;
        std::string text;
        {
          SentenceListLock lock;
          EngineLoadForm(FormPath(u).c_str());
          text = EngineGetSentenceText(1);
          EngineClearSentences();
        }
        if (text != u.sentences[1]) problems.Add("scored text of " + u.form + ": " + text);
        const std::string got = Describe(ScoreSpeechFile(wavs_[which], text));
        if (got != baseline[which]) problems.Add("score of " + u.form + ":\n" + got);
        {
          std::lock_guard<std::mutex> hold(shutdown_lock);
          ++scorings_done;
        }
        shutdown_cv.notify_all();
        if (after_shutdown && round >= 1) break;
      }
      --scorers_running;
    });
  }
  barrier.ArriveAndWait();
  {
    std::unique_lock<std::mutex> hold(shutdown_lock);
    shutdown_cv.wait(hold, [&] { return scorings_done >= 1; });
  }
  SpeechEngineShutdown();
  shut_down = true;
  for (std::thread& t : threads) t.join();

  EXPECT_EQ(problems.count(), 0) << problems.Text();
  EXPECT_GE(renders, kRenderers * kMinRounds);
  EXPECT_GE(loads, kLoaders * kMinRounds);
  // Nothing is left loaded, and the model loaded again scores as the first did.
  EXPECT_EQ(EngineGetSentenceText(0), "");
  EXPECT_EQ(Describe(ScoreSpeechFile(wavs_[0], kUnits[0].sentences[1])), baseline[0]);
}

}  // namespace
}  // namespace zavenko
