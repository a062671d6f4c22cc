// The listen-and-say training for real, as a teacher works it: WebKitGTK under a display,
// the program's renderer in the web process, the query dispatcher over a runner on real
// SQLite files, the real shell page around the popup, and a fixture unit folder. The
// recorder, the scorer and the upload are stood in for here (a recording becomes a WAV in
// "temp" and each word has a fixed score), so that the pages' own roads run whole. Each
// test opens a small harness page that frames the real page, works it through its DOM and
// reports back; the screenshot stays in build/page-shots/<shot>.png.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <sqlite3.h>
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
#include "zavenko/bridge/zav_message_router.h"
#include "zavenko/bridge/zav_query_message.h"
#include "zavenko/bridge/zav_resource_manager.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace {

using engine::Browser;
using engine::ListValue;
using engine::ProcessMessage;
using engine::RefPtr;

bool Starts(const std::string& name, const char* prefix) { return name.rfind(prefix, 0) == 0; }

// The shell's wiring of the router and the dispatcher, and stand-ins for the handlers a
// training needs: a recording is ready at once, its save writes temp/<name>.wav, a word is
// scored from `scores` by its text, and the upload succeeds.
class TrainingClient : public engine::ClientHandler {
 public:
  explicit TrainingClient(const std::string& app_dir)
      : router(MessageRouterBrowserSide::Create(MessageRouterConfig())),
        app_dir_(app_dir),
        manager_(new engine::ResourceManager()) {
    CreateQueryMessageHandlers(&handlers_, [](RefPtr<Browser>, engine::ShowState) {});
    for (auto& h : handlers_) router->AddHandler(h.get(), false);
    SetupResourceManager(manager_, app_dir);
  }
  ~TrainingClient() override {
    for (auto& h : handlers_) router->RemoveHandler(h.get());
  }
  bool OnProcessMessageReceived(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) override {
    if (router->OnProcessMessageReceived(browser, m)) return true;
    const std::string name = m->GetName();
    const ListValue& args = m->args();
    ListValue reply;
    if (name == "Test.Done") {
      done = m;
      return true;
    } else if (name == "JsExt.Recording") {
      // [seconds, key]: the take is over at once.
      const std::string key = args.GetString(1);
      reply.SetString(0, "ZAV_OK");
      reply.SetString(1, key);
      reply.SetInt(2, 0);
      reply.SetInt(3, 0);
      reply.SetString(4, "raw-" + std::to_string(++takes));
      reply.SetString(5, "");
      reply.SetInt(6, 16000);
      return Send(browser, key, reply);
    } else if (Starts(name, "JsExt.RecordSave#")) {
      const std::string wav = args.GetString(2);
      saved.push_back(wav);
      std::filesystem::create_directories(app_dir_ + "/temp");
      zavtest::MakeWav(app_dir_ + "/temp/" + wav + ".wav", 16000, 4000);
      reply.SetString(0, "ZAV_OK");
      reply.SetString(1, wav);
      reply.SetInt(2, 250);
      return Send(browser, name, reply);
    } else if (Starts(name, "JsExt.SpeechEval#")) {
      rapidjson::Document request;
      request.Parse(args.GetString(0).c_str());
      const std::string text =
          request.IsObject() && request.HasMember("refText") && request["refText"].IsString()
              ? request["refText"].GetString()
              : "";
      reply.SetString(0, scores.count(text) ? scores[text] : "50.0");
      reply.SetString(1, "{}");
      reply.SetString(2, "");
      return Send(browser, name, reply);
    } else if (Starts(name, "JsExt.SyncResultList#")) {
      ++uploads;
      reply.SetBool(0, true);
      return Send(browser, name, reply);
    }
    return true;  // the shell's other requests stay unanswered
  }
  bool OnBeforeBrowse(RefPtr<Browser> browser, RefPtr<engine::Frame> frame,
                      const std::string&) override {
    router->OnBeforeBrowse(browser, frame);
    return false;
  }
  RefPtr<engine::ResourceManager> GetResourceManager() override { return manager_; }

  RefPtr<MessageRouterBrowserSide> router;
  RefPtr<ProcessMessage> done;
  std::map<std::string, std::string> scores = {
      {"apple", "92.0"}, {"banana", "71.0"}, {"cherry", "80.0"}, {"date", "77.0"}};
  std::vector<std::string> saved;  // the names recordings were saved under
  int takes = 0;
  int uploads = 0;

 private:
  static bool Send(RefPtr<Browser> browser, const std::string& name, const ListValue& args) {
    RefPtr<ProcessMessage> reply = ProcessMessage::Create(name);
    *reply->GetArgumentList() = args;
    browser->SendProcessMessage(reply);
    return true;
  }
  QueryHandlerSet handlers_;
  std::string app_dir_;
  RefPtr<engine::ResourceManager> manager_;
};

// The harness around a page: `checks` is script that may use the helpers below.
std::string Harness(const std::string& page, const std::string& checks) {
  return zavtest::HarnessPage(page, R"(
function report(values) { app.sendMessage('Test.Done', values.map(String)); }
// A run that stops short says where it stood rather than running out of time unheard.
setTimeout(function() {
  var where = [];
  try { where = [popupPage().location.href, trainingFrame().location.href]; } catch (e) {}
  report(['stopped'].concat(where));
}, 20000);
// Reports once the page and its frames have drawn what they show, for the screenshot.
function done(values) {
  requestAnimationFrame(function() { requestAnimationFrame(function() { report(values); }); });
}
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
  static void SetUpTestSuite() {
    // Sound goes to a device of the test's own that plays nothing, so that a sound ends.
    StartSuite([](zavtest::TempDir& dir) {
      if (getenv("NOALSA") == nullptr)
        zavtest::UseAlsaConfig(dir.Join("asound.conf"),
                               "pcm.!default { type plug slave.pcm { type null } }\n");
    });
  }
  void SetUp() override {
    std::filesystem::remove_all(dir_->Join("temp"));
    ResetFolder(7);
    dir_->WriteFile("unit_zip_dl/0/11/list.xml", kUnit);
    zavtest::MakeWav(dir_->Join("unit_zip_dl/0/11/a1.wav"), 16000, 4000);
    zavtest::MakeWav(dir_->Join("unit_zip_dl/0/11/a2.wav"), 16000, 4000);
  }
  void Exec(const std::string& sql) {
    zavtest::RawSqlite raw(dir_->Join("7.db"));
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(raw.get(), sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "") << " in " << sql;
  }
  std::string Query(const std::string& sql) {
    zavtest::RawSqlite raw(dir_->Join("7.db"));
    sqlite3_stmt* statement = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(raw.get(), sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
      return "<bad query>";
    while (sqlite3_step(statement) == SQLITE_ROW) {
      for (int i = 0; i < sqlite3_column_count(statement); ++i) {
        const unsigned char* text = sqlite3_column_text(statement, i);
        out += (i ? "|" : "") + std::string(text ? reinterpret_cast<const char*>(text) : "");
      }
      out += ";";
    }
    sqlite3_finalize(statement);
    return out;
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
