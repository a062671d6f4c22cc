// The reading, recitation, dictation and phonetic trainings for real, as a teacher works
// them: WebKitGTK under a display, the program's renderer in the web process, the query
// dispatcher over a runner on real SQLite files, and fixture units with their form files.
// The recorder, the scorer and the upload are stood in for (a recording becomes a WAV in
// "temp"; a reference text gets its scores, word by word, from a table), so that the pages'
// own roads run whole. Each test opens a small harness page that frames the real page, works
// it through its DOM and reports back; the screenshot stays in build/page-shots/<shot>.png.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/window.h"
#include "tests/support/fifo_microphone.h"
#include "tests/support/raw_sqlite.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wav_maker.h"
#include "tests/zavenko/pages/page_window_fixture.h"
#include "tests/zavenko/pages/training_stand_in_client.h"
#include "zavenko/eval/form_file.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace {

using engine::ListValue;
using engine::RefPtr;

// A scoring the stand-in gives: the overall score and one score per reference word.
struct Scored {
  std::string overall;
  std::vector<int> words;
};

// The training's stand-ins: each take's asked length is kept, and each reference text answers
// the next of its scorings, word by word.
class TrainingClient : public TrainingStandInClient {
 public:
  using TrainingStandInClient::TrainingStandInClient;

  std::map<std::string, std::deque<Scored>> scores = {
      {"HELLO WORLD", {{"92.0", {95, 89}}}},
      {"GOOD MORNING", {{"90.0", {93, 87}}}},
      // Another sentence read the first time, the clause itself on level 2.
      {"HOW ARE YOU", {{"31.0", {20, 45, 30}}, {"88.0", {90, 86, 88}}}},
  };
  std::vector<int> seconds;  // each take's length asked for

 private:
  std::string Take(const ListValue& args) override {
    seconds.push_back(args.GetInt(0));
    return "raw";
  }
  Scoring Score(const std::string& reference) override {
    Scored s{"50.0", {}};
    if (!scores[reference].empty()) {
      s = scores[reference].front();
      scores[reference].pop_front();
    }
    std::string words;
    for (int w : s.words)
      words += std::string(words.empty() ? "" : ",") +
               "{\"word\":\"w\",\"score\":" + std::to_string(w) +
               ",\"read\":" + (w >= 52 ? "true" : "false") + "}";
    return {s.overall, "{\"overall\":" + s.overall + ",\"words\":[" + words + "]}"};
  }
};

std::string Harness(const std::string& page, const std::string& checks) {
  return zavtest::HarnessPage(page, std::string(zavtest::kReportWhenDrawn) + R"(
setTimeout(function() { report(['stopped']); }, 20000);
function settled(w) { return !!w && w.document.documentElement.dataset.ready === '1'; }
function q(w, sel) { return w.document.querySelector(sel); }
function all(w, sel) { return [].slice.call(w.document.querySelectorAll(sel)); }
// Says the clauses (or words) numbered in `which` of `w`, one after another.
function say(w, sel, which, then) {
  if (!which.length) return then();
  var node = w.document.querySelectorAll(sel)[which[0]];
  var before = node.querySelector('.score').textContent;
  node.querySelector('.say').click();
  when(function() { return node.querySelector('.score').textContent !== before; },
       function() { say(w, sel, which.slice(1), then); });
}
// The score classes of a clause's word spans.
function colours(clause) {
  return [].map.call(clause.querySelectorAll('span[dcn]'), function(s) {
    return s.className.replace('fmt_txt fmt_normal ', '');
  }).join(',');
}
)" + checks);
}

const char kReadingList[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><xml><lessonNo>Lesson 1</lessonNo>"
    "<unitName>课文 Hello</unitName><data>unit.form</data><items>"
    "<item><itemId>0</itemId><content>Hello, world!</content><annotate>你好，世界！</annotate>"
    "<playUrl>0.mp3</playUrl><isblock>N</isblock></item>"
    "<item><itemId>1</itemId><content>Good morning.</content><annotate>早上好。</annotate>"
    "<playUrl>1.wav</playUrl><isblock>Y</isblock></item>"
    "<item><itemId>2</itemId><content>How are you?</content><annotate>你好吗？</annotate>"
    "<playUrl>2.wav</playUrl></item>"
    "<item><itemId>3</itemId><content>Goodbye.</content><annotate>再见。</annotate>"
    "<playUrl>3.wav</playUrl></item></items></xml>";

const char kWordList[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><xml><lessonNo>Lesson 1</lessonNo>"
    "<unitName>Words</unitName><data>d</data><items>"
    "<item><itemId>1</itemId><content>apple</content><phonogram>[ˈæpl]</phonogram>"
    "<annotate>苹果</annotate><playUrl>1.wav</playUrl></item>"
    "<item><itemId>2</itemId><content>banana</content><phonogram>[bəˈnɑːnə]</phonogram>"
    "<annotate>香蕉</annotate><playUrl>2.wav</playUrl></item>"
    "<item><itemId>3</itemId><content>cherry</content><phonogram>[ˈtʃeri]</phonogram>"
    "<annotate>&lt;b&gt;樱桃&lt;/b&gt;</annotate><playUrl>3.wav</playUrl></item>"
    "</items></xml>";

class TrainingWebkit : public zavtest::PageWindowFixture<TrainingClient> {
 protected:
  static void SetUpTestSuite() { StartSilentSuite(); }
  void SetUp() override {
    std::filesystem::remove_all(dir_->Join("temp"));
    ResetFolder(7);
    dir_->WriteFile("unit_zip_dl/1/21/list.xml", kReadingList);
    ASSERT_TRUE(WriteFormFile(dir_->Join("unit_zip_dl/1/21/unit.form"),
                              {{"HELLO WORLD", {"HELLO", "WORLD"}},
                               {"GOOD MORNING", {"GOOD", "MORNING"}},
                               {"HOW ARE YOU", {"HOW", "ARE", "YOU"}},
                               {"GOODBYE", {"GOODBYE"}}}));
    for (const char* f : {"0.wav", "1.wav", "2.wav", "3.wav"})
      zavtest::MakeWav(dir_->Join(std::string("unit_zip_dl/1/21/") + f), 16000, 16000 * 3);
    dir_->WriteFile("unit_zip_dl/0/11/list.xml", kWordList);
    for (const char* f : {"1.wav", "2.wav", "3.wav"})
      zavtest::MakeWav(dir_->Join(std::string("unit_zip_dl/0/11/") + f), 16000, 4000);
  }
  std::vector<std::string> Run(const std::string& shot, const std::string& page,
                               const std::string& checks) {
    client_ = new TrainingClient(dir_->path());
    if (!scores_.empty()) client_->scores = scores_;
    return OpenHarness(shot, Harness(page, checks), client_, 1280, 800, true);
  }

  // The stand-in scorer's answers for the next Run, when a test sets them.
  std::map<std::string, std::deque<Scored>> scores_;

  RefPtr<TrainingClient> client_;
};

// Three clauses said (one of them as another sentence), each word coloured by its own score;
// level 2 of the low one, said again over the frame, replaces its score; the unit's result
// is kept as reading and sent.
TEST_F(TrainingWebkit, ReadingScoresEachClauseWordByWordAndLevelTwoCounts) {
  const std::vector<std::string> report =
      Run("reading_scored", "reading.tpl?unitId=21&unitType=1", R"(
function frame() { return win().document.getElementById('frame').contentWindow; }
when(function() { return settled(frame()); }, function() {
  var w = frame(), got = [];
  got.push(all(w, '.clause').length, q(w, '#title').textContent, q(w, '#submit').disabled);
  say(w, '.clause', [0, 1, 2], function() {
    var clauses = all(w, '.clause');
    got.push(clauses.map(function(c) { return c.querySelector('.score').textContent; }).join(','),
             colours(clauses[0]), colours(clauses[2]), q(w, '#submit').disabled);
    clauses[2].querySelector('.detail').click();
    var level2 = function() {
      var outer = w.document.getElementById('level2-frame').contentWindow;
      return outer && outer.document.getElementById('frame') ?
          outer.document.getElementById('frame').contentWindow : null;
    };
    when(function() { return settled(level2()) && q(level2(), '.clause'); }, function() {
      var l2 = level2();
      got.push(q(l2, '.clause-text').textContent, q(l2, '#previous-clause').dataset.to,
               q(l2, '#next-clause').dataset.to,
               q(l2, '#next-clause').classList.contains('go_hidden'));
      say(l2, '.clause', [0], function() {
        got.push(clauses[2].querySelector('.score').textContent, colours(clauses[2]));
        w.document.getElementById('level2-close').click();
        got.push(w.document.getElementById('level2-dialog').hidden);
        q(w, '#submit').click();
        when(function() { return q(w, '#upload-status').textContent === '已上传'; }, function() {
          got.push(q(w, '#status').textContent, q(w, '#unit-score').textContent);
          done(got);
        });
      });
    });
  });
});
)");
  EXPECT_EQ(report, (std::vector<std::string>{
                        "3", "Lesson 1 [课文 Hello]", "true", "92,90,31", "score-high,score-high",
                        "score-low,score-low,score-low", "false", "How are you?", "1", "3", "false",
                        "88", "score-high,score-high,score-high", "true", "成绩已提交", "90"}));
  EXPECT_EQ(client_->references, (std::vector<std::string>{"HELLO WORLD", "GOOD MORNING",
                                                           "HOW ARE YOU", "HOW ARE YOU"}));
  // Each clause records for 1.5 times its 3-second sound.
  EXPECT_EQ(client_->seconds, (std::vector<int>{5, 5, 5, 5}));
  EXPECT_EQ(client_->saved[2], "rd_0_1_21_2");
  EXPECT_EQ(Query("select objId, unitId, type, actionType, fraction from zav_resultlist"),
            "0|21|1|1|90.0;");
  EXPECT_EQ(client_->uploads, 1);
}

// The unit's score shows as it is kept, to one decimal: clauses of 84.25, 84.5 and 84.65 make
// 84.47, kept as 84.5, which the unit opened again shows as 85; so must this visit.
TEST_F(TrainingWebkit, UnitScoreShowsWhatIsKept) {
  scores_ = {{"HELLO WORLD", {{"84.25", {84, 84}}}},
             {"GOOD MORNING", {{"84.5", {84, 85}}}},
             {"HOW ARE YOU", {{"84.65", {84, 85, 85}}}}};
  const std::vector<std::string> report =
      Run("reading_kept_score", "reading_ifm.tpl?unitId=21&unitType=1", R"(
when(function() { return settled(win()); }, function() {
  var w = win(), got = [];
  say(w, '.clause', [0, 1, 2], function() {
    got.push(q(w, '#unit-score').textContent);
    q(w, '#submit').click();
    when(function() { return q(w, '#upload-status').textContent === '已上传'; }, function() {
      got.push(q(w, '#unit-score').textContent);
      done(got);
    });
  });
});
)");
  EXPECT_EQ(report, (std::vector<std::string>{"85", "85"}));
  EXPECT_EQ(Query("select fraction from zav_resultlist"), "84.5;");
}

// A task's unit opened again shows the result kept last; recitation hides each clause until
// it is shown.
TEST_F(TrainingWebkit, ReopenedTaskShowsItsLastResultAndRecitationHidesTheText) {
  Exec(
      "insert into zav_resultlist (resultUuid, objId, unitId, type, actionType, fraction, "
      "taskTime, isLocalOnly, isReady, state, fileNo) values "
      "('u-read', 5, 21, 1, 1, 72.5, '', 0, 1, 0, 0), ('u-recite', 5, 21, 1, 2, 55, '', 0, 1, 0, "
      "0)");
  const std::vector<std::string> reading =
      Run("reading_task_reopened", "reading_ifm.tpl?unitId=21&unitType=1&objId=5", R"(
when(function() { return settled(win()); }, function() {
  var w = win();
  done([q(w, '#score-label').textContent, q(w, '#unit-score').textContent,
        q(w, '#unit-score').className, all(w, '.show-text').length]);
});
)");
  EXPECT_EQ(reading, (std::vector<std::string>{"上次提交的成绩", "73", "score score-mid", "0"}));
  const std::vector<std::string> recite =
      Run("recite_frame", "recite.tpl?unitId=21&unitType=1&objId=5", R"(
function frame() { return win().document.getElementById('frame').contentWindow; }
when(function() { return settled(frame()); }, function() {
  var w = frame(), clause = q(w, '.clause'), got = [q(w, '#unit-score').textContent];
  got.push(clause.classList.contains('text-hidden'));
  clause.querySelector('.show-text').click();
  got.push(clause.classList.contains('text-hidden'), clause.querySelector('.show-text').textContent);
  say(w, '.clause', [0], function() {
    got.push(clause.querySelector('.score').textContent);
    done(got);
  });
});
)");
  EXPECT_EQ(recite, (std::vector<std::string>{"55", "true", "false", "隐藏原文", "92"}));
  EXPECT_EQ(client_->saved, (std::vector<std::string>{"rc_5_1_21_0"}));
}

// Dictation: a word typed right and one typed wrong are marked so (the wrong one with the
// right spelling), Enter checks as the button does, and the result is kept as dictation.
TEST_F(TrainingWebkit, DictationMarksRightAndWrongAndKeepsTheShareRight) {
  const std::vector<std::string> report =
      Run("dictation_checked", "dictation.tpl?unitId=11&unitType=0&objId=0", R"(
function frame() { return win().document.getElementById('frame').contentWindow; }
when(function() { return settled(frame()); }, function() {
  var w = frame(), words = all(w, '.dictation-word'), got = [];
  var type = function(i, text) { words[i].querySelector('.answer').value = text; };
  got.push(words.length, words[2].querySelector('.note').textContent, q(w, '#submit').disabled);
  type(0, '  Apple ');
  words[0].querySelector('.check').click();
  type(1, 'banan');
  words[1].querySelector('.answer').dispatchEvent(
      new w.KeyboardEvent('keydown', {key: 'Enter', bubbles: true, cancelable: true}));
  words[2].querySelector('.check').click();
  got.push(words[0].querySelector('.mark').textContent, words[1].querySelector('.mark').textContent,
           words[1].querySelector('.correct').textContent,
           words[2].querySelector('.error-text').textContent, q(w, '#submit').disabled);
  type(2, 'cherry');
  words[2].querySelector('.check').click();
  q(w, '#submit').click();
  when(function() { return q(w, '#upload-status').textContent === '已上传'; }, function() {
    got.push(q(w, '#unit-score').textContent);
    done(got);
  });
});
)");
  EXPECT_EQ(report, (std::vector<std::string>{"3", "3. <b>樱桃</b>", "true", "✓ 正确", "✗ 错误",
                                              "正确拼写：banana", "请先输入拼写", "true", "67"}));
  EXPECT_EQ(Query("select unitId, type, actionType, fraction from zav_resultlist"), "11|0|2|66.7;");
}

// Level 2 lays its cards out in the order it was given, and opening it again draws anew.
TEST_F(TrainingWebkit, DictationLevelTwoShowsTheDrawnOrder) {
  std::string items;
  for (int i = 1; i <= 10; ++i)
    items += "<item><itemId>" + std::to_string(i) + "</itemId><content>w" + std::to_string(i) +
             "</content><annotate>注" + std::to_string(i) +
             "</annotate><playUrl>1.wav</playUrl></item>";
  dir_->WriteFile(
      "unit_zip_dl/0/12/list.xml",
      "<xml><lessonNo>L</lessonNo><unitName>U</unitName><items>" + items + "</items></xml>");
  const std::string script = R"(
when(function() { return settled(win()); }, function() {
  var w = win();
  var order = all(w, '.dictation-word').map(function(c) { return c.dataset.wordId; }).join(',');
  var data = JSON.parse(w.document.getElementById('unit-data').textContent).xml.items
      .map(function(i) { return i.itemId; }).join(',');
  done([order, data, q(w, '.dictation-word .note').textContent.slice(0, 3)]);
});
)";
  const std::vector<std::string> first =
      Run("dictation_level2", "pop_dictation_level2.tpl?unitId=12&unitType=0", script);
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(first[0], first[1]);
  EXPECT_EQ(first[2].substr(0, 3), "1. ");
  const std::vector<std::string> second =
      Run("dictation_level2_again", "dictation_level2.tpl?unitId=12&unitType=0", script);
  ASSERT_EQ(second.size(), 3u);
  EXPECT_NE(first[0], second[0]);
}

// The phonetic frame records and scores each word as listen-and-say does, and its words lead
// to the phonetic word page.
TEST_F(TrainingWebkit, PhoneticFrameScoresItsWords) {
  const std::vector<std::string> report =
      Run("phonetic_scored", "pop_phonetic.tpl?unitId=11&unitType=0", R"(
function frame() { return win().document.getElementById('frame').contentWindow; }
when(function() { return settled(frame()); }, function() {
  var w = frame();
  var got = [all(w, '.word').length, q(w, '.detail').getAttribute('href').split('?')[0]];
  say(w, '.word', [0], function() {
    got.push(q(w, '.word .score').textContent);
    done(got);
  });
});
)");
  EXPECT_EQ(report, (std::vector<std::string>{"3", "pop_phonetic_level2_ifm.tpl", "50"}));
  const std::vector<std::string> word =
      Run("phonetic_word", "pop_phonetic_level2.tpl?unitId=11&unitType=0&wId=2", R"(
function frame() { return win().document.getElementById('frame').contentWindow; }
when(function() { return settled(frame()); }, function() {
  var w = frame();
  done([q(w, '.learner').textContent, q(w, '#previous-word').dataset.word,
        q(w, '#next-word').dataset.word]);
});
)");
  EXPECT_EQ(word, (std::vector<std::string>{"banana", "1", "3"}));
}

}  // namespace
}  // namespace zavenko
