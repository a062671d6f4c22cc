// The listen-and-say training for real, as a teacher works it: WebKitGTK under a display,
// the program's renderer in the web process, the query dispatcher over a runner on real
// SQLite files, the real shell page around the popup, and a fixture unit folder. The
// recorder, the scorer and the upload are stood in for here (a recording becomes a WAV in
// "temp" and each word has a fixed score), so that the pages' own roads run whole. Each
// test opens a small harness page that frames the real page, works it through its DOM and
// reports back; the screenshot stays in build/page-shots/<shot>.png.
#include <gtest/gtest.h>
#include <stdlib.h>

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
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace {

using engine::ListValue;
using engine::RefPtr;

// The training's stand-ins: each take is named raw-<n>, a word is scored from `scores` by
// its text.
class TrainingClient : public TrainingStandInClient {
 public:
  using TrainingStandInClient::TrainingStandInClient;

  std::map<std::string, std::string> scores = {
      {"apple", "92.0"}, {"banana", "71.0"}, {"cherry", "80.0"}, {"date", "77.0"}};
  int takes = 0;

 private:
  std::string Take(const ListValue&) override { return "raw-" + std::to_string(++takes); }
  Scoring Score(const std::string& reference) override {
    return {scores.count(reference) ? scores[reference] : "50.0", "{}"};
  }
};

// The harness around a page: `checks` is script that may use the helpers below.
std::string Harness(const std::string& page, const std::string& checks) {
  return zavtest::HarnessPage(page, std::string(zavtest::kReportWhenDrawn) + R"(
// A run that stops short says where it stood rather than running out of time unheard.
setTimeout(function() {
  var where = [];
  try { where = [popupPage().location.href, trainingFrame().location.href]; } catch (e) {}
  report(['stopped'].concat(where));
}, 20000);
// The window of the frame `id` inside the window `w`, or null.
function inner(w, id) {
  var node = w && w.document.getElementById(id);
  return node ? node.contentWindow : null;
}
// The page in the shell's popup, and the frame inside it (the unit frame, or the word page).
function popupPage() { return inner(win(), 'popup'); }
function trainingFrame() { return inner(popupPage(), 'frame'); }
// A page whose script has run and whose earlier takes were looked for.
function settled(w) { return !!w && w.document.documentElement.dataset.ready === '1'; }
function shellUp() { return win().zavShell && win().document.readyState === 'complete'; }
function overlayShown() { return !doc().getElementById('overlay').hidden; }
function asking(w) { return !w.document.getElementById('leave-dialog').hidden; }
function q(w, sel) { return w.document.querySelector(sel); }
function escIn(w) {
  var target = w.document.activeElement || w.document.body;
  target.dispatchEvent(
      new w.KeyboardEvent('keydown', {key: 'Escape', bubbles: true, cancelable: true}));
}
// Says the words of `w` numbered in `which` (0 based), one after another, then runs then().
function say(w, which, then) {
  if (!which.length) return then();
  var word = w.document.querySelectorAll('.word')[which[0]];
  word.querySelector('.say').click();
  when(function() { return word.querySelector('.score').textContent !== ''; },
       function() { say(w, which.slice(1), then); });
}
)" + checks);
}

// Words 1 and 2 have their sound (apple's as the MP3's WAV twin), cherry's file is missing
// and date names no file at all.
const char kUnit[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><xml><lessonNo>Lesson 1</lessonNo>"
    "<unitName>Fruit</unitName><data>d</data><items>"
    "<item><itemId>1</itemId><content>apple</content><phonogram>[ˈæpl]</phonogram>"
    "<annotate>苹果</annotate><playUrl>a1.mp3</playUrl></item>"
    "<item><itemId>2</itemId><content>banana</content><phonogram>[bəˈnɑːnə]</phonogram>"
    "<annotate>香蕉</annotate><playUrl>a2.wav</playUrl></item>"
    "<item><itemId>3</itemId><content>cherry</content><phonogram>[ˈtʃeri]</phonogram>"
    "<annotate>樱桃</annotate><playUrl>gone.mp3</playUrl></item>"
    "<item><itemId>4</itemId><content>date</content><phonogram>[deɪt]</phonogram>"
    "<annotate>枣</annotate><playUrl></playUrl></item>"
    "</items></xml>";

class ListenAndSayWebkit : public zavtest::PageWindowFixture<TrainingClient> {
 protected:
  static void SetUpTestSuite() { StartSilentSuite(); }
  void SetUp() override {
    std::filesystem::remove_all(dir_->Join("temp"));
    ResetFolder(7);
    dir_->WriteFile("unit_zip_dl/0/11/list.xml", kUnit);
    zavtest::MakeWav(dir_->Join("unit_zip_dl/0/11/a1.wav"), 16000, 4000);
    zavtest::MakeWav(dir_->Join("unit_zip_dl/0/11/a2.wav"), 16000, 4000);
  }

  // Opens the harness of `page`, waits for its report and keeps the screenshot as
  // `shot`.png. The report's texts, or none when it never came.
  std::vector<std::string> Run(const std::string& shot, const std::string& page,
                               const std::string& checks) {
    client_ = new TrainingClient(dir_->path());
    return OpenHarness(shot, Harness(page, checks), client_, 1280, 800, true);
  }

  RefPtr<TrainingClient> client_;
};

const char kBookUnit[] =
    "listenandsay_ifm.tpl?unitId=11&unitType=0&objId=0&bookType=0&bookId=0&lessonId=0";
const char kTaskUnit[] =
    "listenandsay_ifm.tpl?unitId=11&unitType=0&objId=5&bookType=0&bookId=0&lessonId=0";
const char kPopup[] =
    "pop_listenandsay.tpl?caller=lesson&unitId=11&unitType=0&objId=0&bookType=0&bookId=0"
    "&lessonId=0";

// "提交成绩" says what it waits for while it is disabled, and says in place that the result
// was kept; the result row is the unit's average.
TEST_F(ListenAndSayWebkit, SubmitSaysWhyItWaitsAndThatTheScoreWentThrough) {
  const std::vector<std::string> report = Run("listenandsay_submitted", kBookUnit, R"(
when(function() { return settled(win()); }, function() {
  var w = win(), got = [];
  var state = function() {
    got.push(q(w, '#submit').disabled + ':' + q(w, '#submit-hint').textContent);
  };
  state();
  say(w, [0], function() {
    state();
    say(w, [1, 2, 3], function() {
      state();
      q(w, '#submit').click();
      when(function() { return q(w, '#upload-status').textContent === '已上传'; }, function() {
        got.push(q(w, '#status').textContent, q(w, '#status').className,
                 q(w, '#unit-score').textContent, q(w, '#unit-score').className,
                 q(w, '#submit').disabled);
        done(got);
      });
    });
  });
});
)");
  EXPECT_EQ(report, (std::vector<std::string>{"true:还有 4 个单词未评分，全部评分后可提交",
                                              "true:还有 3 个单词未评分，全部评分后可提交",
                                              "false:", "成绩已提交", "success-text", "80",
                                              "score score-mid", "false"}));
  EXPECT_EQ(Query("select objId, unitId, type, actionType, fraction from zav_resultlist"),
            "0|11|0|1|80.0;");
  EXPECT_EQ(client_->uploads, 1);
}

// A task's unit opened again shows the result kept last, large and in its colour, and the
// takes that are still on disk can be heard again; a take that is gone leaves its button off.
TEST_F(ListenAndSayWebkit, ReopenedTaskUnitShowsItsLastScoreAndTheTakesLeft) {
  Exec(
      "insert into zav_tasklist (taskId, ftime, etime, sendDat, isSubmit) values "
      "(5, '', '', 'N', 0)");
  const std::vector<std::string> first = Run("listenandsay_task_trained", kTaskUnit, R"(
when(function() { return settled(win()); }, function() {
  var w = win();
  var got = [q(w, '#unit-score').textContent, q(w, '#score-label').textContent];
  say(w, [0, 1, 2, 3], function() {
    q(w, '#submit').click();
    when(function() { return q(w, '#status').textContent === '成绩已提交'; }, function() {
      done(got);
    });
  });
});
)");
  EXPECT_EQ(first, (std::vector<std::string>{"", "本单元得分"}));
  ASSERT_EQ(client_->saved.size(), 4u);
  EXPECT_EQ(client_->saved[0], "ls_5_0_11_1");
  EXPECT_EQ(Query("select objId, fraction from zav_resultlist"), "5|80.0;");
  std::filesystem::remove(dir_->Join("temp/ls_5_0_11_3.wav"));

  const std::vector<std::string> again = Run("listenandsay_task_reopened", kTaskUnit, R"(
when(function() { return settled(win()); }, function() {
  var w = win();
  var mine = [].map.call(w.document.querySelectorAll('.mine'), function(b) { return b.disabled; });
  var got = [q(w, '#unit-score').textContent, q(w, '#unit-score').className,
             q(w, '#score-label').textContent, mine.join(','),
             w.document.querySelector('.word .score').textContent,
             q(w, '#submit').disabled];
  var button = w.document.querySelectorAll('.mine')[1];
  button.click();
  got.push(button.textContent);
  done(got);
});
)");
  EXPECT_EQ(again, (std::vector<std::string>{"80", "score score-mid", "上次提交的成绩",
                                             "false,false,true,false", "", "true", "播放中"}));
}

// Closing the popup drops the scores not yet submitted: the close button and Esc ask first
// (in the shell and inside the frame), 取消 keeps the page, 关闭 closes it. Leaving for the
// word-by-word page asks the same way. Without a score nothing is asked.
TEST_F(ListenAndSayWebkit, ClosingWithUnsubmittedScoresAsksFirst) {
  const std::string open = std::string(R"(
// Opens the training in the shell's popup; then() runs once its new unit frame has settled.
function openTraining(then) {
  var before = trainingFrame();
  win().zavShell.open(')") +
                           kPopup + R"(');
  when(function() { var w = trainingFrame(); return w !== before && settled(w); }, then);
}
)";
  const std::vector<std::string> asked = Run("listenandsay_close_asks", "main.html", open + R"(
when(shellUp, function() {
  var got = [];
  openTraining(function() {
    // Nothing scored yet: the popup closes at once.
    doc().getElementById('popup-close').click();
    got.push(overlayShown());
    openTraining(function() {
      var w = trainingFrame();
      say(w, [0], function() {
        doc().getElementById('popup-close').click();
        got.push(overlayShown(), asking(w), q(w, '#leave-text').textContent,
                 q(w, '#leave-ok').textContent, w.document.activeElement.id);
        q(w, '#leave-cancel').click();
        got.push(overlayShown(), asking(w));
        win().document.dispatchEvent(new KeyboardEvent('keydown', {key: 'Escape'}));
        got.push(asking(w));
        escIn(w);  // Esc on the question answers it as 取消
        got.push(asking(w), overlayShown());
        q(w, '.detail').click();
        got.push(asking(w), q(w, '#leave-text').textContent, q(w, '#leave-ok').textContent);
        q(w, '#leave-cancel').click();
        escIn(w);  // Esc inside the frame asks as well
        got.push(asking(w), overlayShown(), trainingFrame() === w);
        done(got);
      });
    });
  });
});
)");
  EXPECT_EQ(asked,
            (std::vector<std::string>{
                "false", "true", "true", "还有未提交的成绩，关闭后将丢失。确定关闭吗？", "关闭",
                "leave-cancel", "true", "false", "true", "false", "true", "true",
                "还有未提交的成绩，离开后将丢失。确定离开吗？", "离开", "true", "true", "true"}));

  const std::vector<std::string> closed = Run("listenandsay_closed", "main.html", open + R"(
when(shellUp, function() {
  openTraining(function() {
    var w = trainingFrame();
    say(w, [0], function() {
      doc().getElementById('popup-close').click();
      q(w, '#leave-ok').click();
      done([overlayShown(), doc().getElementById('popup').getAttribute('src')]);
    });
  });
});
)");
  EXPECT_EQ(closed, (std::vector<std::string>{"false", "about:blank"}));
}

// "听" shows that it plays until the sound ends; a missing file or a word without a sound
// says that there is nothing to play, and the button is back to "听".
TEST_F(ListenAndSayWebkit, ListenShowsItPlaysAndSaysWhenThereIsNothingToPlay) {
  const std::vector<std::string> report = Run("listenandsay_listen", kBookUnit, R"(
when(function() { return settled(win()); }, function() {
  var w = win(), words = w.document.querySelectorAll('.word'), got = [];
  var button = function(i) { return words[i].querySelector('.listen'); };
  var looks = function(i) {
    return button(i).textContent + ':' + button(i).getAttribute('aria-pressed') + ':' +
           button(i).classList.contains('playing') + ':' +
           words[i].querySelector('.error-text').textContent;
  };
  button(1).click();
  got.push(looks(1));
  when(function() { return button(1).textContent === '听'; }, function() {
    got.push(looks(1));
    button(2).click();
    when(function() { return words[2].querySelector('.error-text').textContent !== ''; },
         function() {
      got.push(looks(2));
      button(3).click();
      got.push(looks(3));
      done(got);
    });
  });
});
)");
  EXPECT_EQ(report, (std::vector<std::string>{
                        "播放中:true:true:", "听:false:false:", "听:false:false:没有可播放的声音",
                        "听:false:false:没有可播放的声音"}));
}

// Esc closes the word-by-word page in the popup, wherever the key is pressed: in the frame
// the unit frame became, inside the word page's own frame, or on the outer page.
TEST_F(ListenAndSayWebkit, EscClosesTheWordByWordPage) {
  const struct {
    const char* shot;
    const char* script;
  } cases[] = {
      {"listenandsay_level2_from_unit", R"(
win().zavShell.open('pop_listenandsay.tpl?unitId=11&unitType=0');
when(function() { return settled(trainingFrame()); }, function() {
  q(trainingFrame(), '.word:nth-child(2) .detail').click();
  when(function() {
    return /listenandsay_level2_ifm/.test(trainingFrame().location.href) &&
           settled(trainingFrame());
  }, function() {
    var w = trainingFrame(), got = [q(w, '.learner').textContent];
    escIn(w);
    when(function() { return !overlayShown(); }, function() { got.push(overlayShown()); done(got); });
  });
});
)"},
      {"listenandsay_level2_popup", R"(
win().zavShell.open('pop_listenandsay_level2.tpl?unitId=11&unitType=0&wId=3');
when(function() { return settled(trainingFrame()); }, function() {
  var w = trainingFrame(), got = [q(w, '.learner').textContent];
  escIn(w);
  when(function() { return !overlayShown(); }, function() { got.push(overlayShown()); done(got); });
});
)"},
      {"listenandsay_level2_outer", R"(
win().zavShell.open('pop_listenandsay_level2.tpl?unitId=11&unitType=0&wId=1');
when(function() { return settled(trainingFrame()); }, function() {
  var got = [q(trainingFrame(), '.learner').textContent];
  escIn(popupPage());
  when(function() { return !overlayShown(); }, function() { got.push(overlayShown()); done(got); });
});
)"},
  };
  const char* words[] = {"banana", "cherry", "apple"};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(cases[i].shot);
    EXPECT_EQ(Run(cases[i].shot, "main.html",
                  std::string("when(shellUp, function() {") + cases[i].script + "});"),
              (std::vector<std::string>{words[i], "false"}));
  }
}

}  // namespace
}  // namespace zavenko
